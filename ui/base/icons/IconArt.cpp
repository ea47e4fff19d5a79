/*
 * Paints pictures with QPainter from a table that pairs each picture's name with a small drawing
 * function. A caller gets the table and its length from iconRecipes and hands one entry with a
 * pixel size to paintIcon, which prepares a transparent image, scales the painter if
 * iconPaintsOnGrid says so, and runs the entry. The entries combine glyph functions with the local
 * helpers, mostly on a 16 by 16 grid with y growing downwards. Order matters within an entry: what
 * is drawn later covers what is already there, so a badge comes after its picture.
 */
#include "IconArt.h"

#include "IconGlyphs.h"

#include <QLinearGradient>
#include <QPainterPath>

using namespace glyph;

namespace {

// Badges in the lower right (or upper right) corner, each on a white halo so that it reads over
// the picture under it.
void badgePlus(QPainter &p)
{
    // The white plus has to come first, because the green one is painted into its middle. The
    // white box runs from 9 to 16 on both axes and the green one from 10 to 15, so white reaches
    // one unit further on every side. With the calls swapped, the white would cover the green.
    plus(p, {9, 9, 7, 7}, ink::white, 4);
    plus(p, {10, 10, 5, 5}, ink::green, 2);
}
// Uses the same two boxes as badgePlus, so that an add picture and its remove counterpart, such as
// iconAddToWatch and iconRemoveFromWatch, have their badges in the same place. A change to one
// pair of boxes should be made to the other.
void badgeMinus(QPainter &p)
{
    minus(p, {9, 9, 7, 7}, ink::white, 4);
    minus(p, {10, 10, 5, 5}, ink::red, 2);
}
void badgeCross(QPainter &p)
{
    // Both crosses end at 15 on either axis. The red one starts half a unit further in, at 10.5,
    // and gets 1.8 as its last argument where the white one gets 4, which leaves white showing
    // around the red strokes.
    cross(p, {10, 10, 5, 5}, ink::white, 4);
    cross(p, {10.5, 10.5, 4.5, 4.5}, ink::red, 1.8);
}
// Marks a picture as checked or enabled. iconEnableInterruptProcessing and
// iconDisableInterruptProcessing draw the same lightning and differ only in this badge and
// badgeCross.
void badgeCheck(QPainter &p)
{
    // The white box covers 9 to 15 and the green one 9.5 to 15, so here too the halo is painted
    // before the coloured mark.
    check(p, {9, 9, 6, 6}, ink::white, 4);
    check(p, {9.5, 9.5, 5.5, 5.5}, ink::green, 2);
}
// The one badge in the upper right corner, so pictures that use it leave that corner free:
// iconNewBlankFile, for example, moves its page down to start at y 1 and ends it at x 12.
void badgeNew(QPainter &p)
{
    // A point and a size instead of a box: the sparkle is placed at (12, 4), a quarter of the grid
    // away from the top and right edges.
    sparkle(p, {12, 4}, 3.5);
}
// Numbers a picture. The callers pass a single character, from "0" to "4"; nothing here measures
// or cuts the text, so a longer one would not be fitted to the box.
void badgeDigit(QPainter &p, const char *d)
{
    // The filled box spans 10 to 16 across and 9 to 16 down and hides the picture beneath it,
    // which keeps the digit readable on any background. It must be drawn before the text, or it
    // would cover the digit.
    box(p, {10, 9, 6, 7}, ink::paper, ink::outline);
    // The digit starts 1.5 units right of the box's left edge and 1 unit below its top.
    text(p, 11.5, 10, QString::fromLatin1(d), ink::black);
}
// Adds a direction to a picture. The arrow is blue unless the entry passes another colour; many of
// the go-to, find and download pictures pass green.
void badgeArrow(QPainter &p, Dir dir, const QColor &c = ink::blue)
{
    // The box follows the direction: 6 wide and 8 high for up and down, 8 wide and 6 high for left
    // and right. Both forms end at 16 on either axis, so the arrow stays in the corner whichever
    // way it points. The last branch has no test of its own, so a value added to Dir would be
    // drawn as Left until it gets a branch here.
    if (dir == Dir::Down)
        blockArrow(p, {10, 8, 6, 8}, Dir::Down, c);
    else if (dir == Dir::Up)
        blockArrow(p, {10, 8, 6, 8}, Dir::Up, c);
    else if (dir == Dir::Right)
        blockArrow(p, {8, 10, 8, 6}, Dir::Right, c);
    else
        blockArrow(p, {8, 10, 8, 6}, Dir::Left, c);
}
// Marks private classes, functions and variables in the source navigator pictures, and the locked
// configurations.
void badgeLock(QPainter &p)
{
    // Occupies 10 to 16 across and 8 to 16 down, the same box as an up or down badgeArrow.
    lock(p, {10, 8, 6, 8});
}
// Marks the protected members. The protected and private pictures draw the same base shape in the
// same box, so the key against the lock is the only difference between them; a base shape that is
// moved should be moved in both.
void badgeKey(QPainter &p)
{
    // Wider and lower than the lock: 8 to 16 across, but only 11 to 16 down.
    key(p, {8, 11, 8, 5});
}
// Marks pictures that start or run something, such as iconBuildAndRun and iconRunScript.
void badgePlay(QPainter &p)
{
    // The same box as the one badgeDigit fills. The three cycle counter pictures rely on this:
    // start, reset and pause each put their mark at {10, 9, 6, 7} over an identical stopwatch.
    play(p, {10, 9, 6, 7});
}
// Marks pictures that have to do with debugging, for example iconStartDebugging and
// iconBuildAndDebug.
void badgeBug(QPainter &p)
{
    // A bug is placed by a point and a factor, not by a box. iconAttachDebugger draws it at (6, 7)
    // without a factor as the main picture; as a badge it moves to (12, 11.5) and gets 0.62.
    bug(p, {12, 11.5}, 0.62);
}
// Marks cancelling or stopping: iconCancelBuild and iconStopScript put it over the same base as
// iconBuildAndRun and iconRunScript put the play badge.
void badgeStop(QPainter &p)
{
    // A 6 by 6 square that ends exactly at the grid's right and bottom edges.
    stop(p, {10, 10, 6, 6});
}
// Marks searching, locating and previewing. It is drawn over whatever picture the entry painted
// before, from memory blocks to books.
void badgeMagnifier(QPainter &p)
{
    // Point (11, 10) and size 3; iconFind draws the same glyph as its main picture with (6, 6) and
    // 5.
    magnifier(p, {11, 10}, 3);
}
// Marks repeating or reloading. The colour is a parameter because the entries tell actions apart
// by it: green by default, blue for iconResetAndDebug and iconAutoStep, red for iconTargetReset.
void badgeRefresh(QPainter &p, const QColor &c = ink::green)
{
    // A plain white disc takes the place of a halo, since the arrow is open in the middle and the
    // picture would show through. Its radius of 4.5 around (12, 12) reaches 16.5, so the outer
    // half unit falls outside the grid and is clipped at the image's edge.
    disc(p, {12, 12}, 4.5, ink::white, Qt::transparent);
    // The box from 9 to 15 has the disc's centre, (12, 12), as its own, so the disc extends 1.5
    // units beyond the box on each side. Moving one of the two means moving the other.
    curvedArrow(p, {9, 9, 6, 6}, 90, 270, c, 1.5);
}
// Marks building. iconCompile, iconBuildActiveProject, iconBuildSolution and iconBuildSteps add it
// last, over a picture that has to remain recognisable by its upper left part.
void badgeHammer(QPainter &p)
{
    // The box runs from 7 to 16 on both axes, 81 of the grid's 256 square units, which makes this
    // badge cover far more than, say, the 6 by 6 stop badge.
    hammer(p, {7, 7, 9, 9});
}

void fileWithText(QPainter &p, const char *t, const QColor &c)
{
    // The page is 12 units wide and centred on the grid, with 2 units free on the left and on the
    // right, and takes the full height. It gets false here, where textPage leaves that argument at
    // its default.
    page(p, {2, 0, 12, 16}, false);
    // The text area has the page's own left edge and width, so the text is centred across the
    // page. It covers 6 to 13 down, which puts its middle at 9.5, a little below the page's middle
    // at 8. The entries pass one or two characters.
    centredText(p, {2, 6, 12, 7}, QString::fromLatin1(t), c);
}
// One large character in the middle of the grid, used for entries such as "1", "a" or "+". The
// literal is read as Latin-1, so a character outside ASCII in a UTF-8 source would come out as
// several.
void bigText(QPainter &p, const char *t, const QColor &c = ink::black)
{
    // The area is the whole grid and the last argument is 2, where midText passes 1; that is the
    // only difference between the two helpers.
    centredText(p, {0, 0, 16, 16}, QString::fromLatin1(t), c, 2);
}
// For texts of up to four characters, such as "0X" or a quoted AB. Entries may add bars above or
// below: iconWidth16 draws one at y 12, under the text.
void midText(QPainter &p, const char *t, const QColor &c = ink::black)
{
    centredText(p, {0, 0, 16, 16}, QString::fromLatin1(t), c, 1);
}
void textPage(QPainter &p)
{
    // The same page box as in fileWithText, so files with and without a letter on them have the
    // same outline. The badges overlap its right part, as the page ends at 14 and most badges
    // begin at 10 or before.
    page(p, {2, 0, 12, 16});
}
// Shared by the four numbered register pictures, which therefore differ in the digit alone.
void registersWith(QPainter &p, const char *d)
{
    // Leaves 3 units free on the right and 1 at the top and bottom. The digit's box begins at (10,
    // 9), so it covers a patch of 3 by 6 units of the registers, from x 10 to 13 and y 9 to 15.
    registers(p, {0, 1, 13, 14});
    badgeDigit(p, d);
}
// The counterpart of registersWith for the four memory windows, with the same box for the picture,
// so both sets have the same size and the same place for the digit.
void memoryWith(QPainter &p, const char *d)
{
    memory(p, {0, 1, 13, 14});
    // Comes after the memory glyph, whose lower right part it covers; the other way round the
    // digit would be lost.
    badgeDigit(p, d);
}
// Shared by the four numbered watch pictures; iconAddToWatch, iconRemoveFromWatch and
// iconClearAllWatches draw the glasses in the same box with another badge.
void watchWith(QPainter &p, const char *d)
{
    // The glasses are wide and low, from 3 to 10 down, so the digit's box, which starts at 9,
    // overlaps them by one row only.
    glasses(p, {0, 3, 14, 7});
    badgeDigit(p, d);
}
// Shared by the nine numbered bookmarks. The digit stands inside the bookmark and not in the
// corner, so badgeDigit is not used here.
void bookmarkWith(QPainter &p, const char *d)
{
    // The same box as in iconToggleBookmark, so a numbered bookmark and a plain one have the same
    // outline.
    bookmarkBox(p, {1, 2, 14, 12});
    // Repeats the bookmark's box as the text area, which centres the digit in it. If one of the
    // two boxes changes, the other has to follow.
    centredText(p, {1, 2, 14, 12}, QString::fromLatin1(d), ink::black, 2);
}
// Used for moving one stack frame up or down. The colour has no default here, so each entry names
// it.
void stackWithArrow(QPainter &p, Dir dir, const QColor &c)
{
    // Ends at x 11, while an up or down arrow begins at x 10: the two overlap by a single column
    // and the stack stays readable beside the arrow.
    stack(p, {0, 1, 11, 15});
    badgeArrow(p, dir, c);
}
// Draws both breakpoints in the same state. The flag is passed on to both calls, so the enable and
// disable pictures differ in nothing but that; iconClearAllBreakpoints uses the enabled pair and
// adds a cross.
void breakpointsPair(QPainter &p, bool enabled)
{
    // The two points lie on the grid's diagonal, 5 units apart in x and in y. The second
    // breakpoint is drawn later and so lies in front wherever the two meet.
    breakpoint(p, {5, 5}, 4, enabled);
    breakpoint(p, {10, 10}, 4, enabled);
}
// Draws the symbol browser's marks: kind picks shape and colour, local picks size and the letter.
// The eight entries are the four kinds, once with local set and once without. Kind is a plain int,
// so the numbers in the table must match the cases below.
void symbolShape(QPainter &p, int kind, bool local)
{
    // A local symbol gets a smaller shape moved to the left, x 1 to 11, to make room for the
    // letter at x 12. The others are centred: 2 to 14 on both axes.
    const QRectF r = local ? QRectF(1, 3, 10, 10) : QRectF(2, 2, 12, 12);
    // There is no default case: a kind outside 0 to 3 draws no shape, and with local set just the
    // letter appears.
    switch (kind) {
    case 0: variableShape(p, r, ink::cyan); break;       // data
    case 1: functionShape(p, r, ink::purple); break;     // function
    // The circle is derived from the rectangle, so it follows the size chosen above: centre (8, 8)
    // and radius 6 normally, centre (6, 8) and radius 5 for a local symbol.
    case 2: disc(p, r.center(), r.width() / 2, ink::lightGrey, ink::grey); break;  // other
    // A triangle with its point at the middle of the top edge: (8, 2), (14, 14), (2, 14) for the
    // larger rectangle. The corners are exact, since QRectF, unlike QRect, has its right edge at x
    // + width. The outline is the same red with its brightness divided by 1.5.
    case 3: polygon(p, {QPointF(r.center().x(), r.top()), r.bottomRight(), r.bottomLeft()}, ink::red,
                    ink::red.darker(150)); break;
    }
    // Drawn after the shape, and to the right of it: the shape ends at x 11 and the letter starts
    // at x 12.
    if (local)
        text(p, 12, 11, QStringLiteral("L"), ink::black);
}
// Two overlapping windows, used alone for iconWindows and with a cross for iconCloseAllWindows.
void windowsPair(QPainter &p)
{
    // The back window. It is painted first so that the front one covers its lower right part.
    window(p, {0, 0, 11, 10});
    // Overlaps the back window by 6 by 4 units, from x 5 to 11 and y 6 to 10, and ends exactly at
    // the grid's corner (16, 16).
    window(p, {5, 6, 11, 10});
}
// Makes a double-headed arrow out of the one-way glyph; used for swapping, transposing and full
// screen.
void arrowsBoth(QPainter &p, QPointF a, QPointF b, const QColor &c)
{
    // The two calls differ only in the order of the end points. Their shafts lie on the same line,
    // so they look like one shaft with a head at either end. Width and head values must stay equal
    // in both calls, or the shafts would no longer coincide.
    arrow(p, a, b, c, 1.5, 2.5);
    arrow(p, b, a, c, 1.5, 2.5);
}
// Draws bars that stand for lines of text. Each row is a pair of left edge and width, not of left
// and right edge. Right alignment is {1, 14}, {6, 9}, {3, 12}, {8, 7}: every pair adds up to 15.
// For the centred picture it is the middle that stays the same, for example 3 + 10 / 2 = 8.
void lines(QPainter &p, std::initializer_list<std::pair<qreal, qreal>> rows, const QColor &c = ink::outline)
{
    // The rows start at y 2. With four rows, as the entries pass, the bars lie at 2, 5, 8 and 11
    // and the last one ends at 13.
    qreal y = 2;
    for (auto [x, w] : rows) {
        p.fillRect(QRectF(x, y, w, 2), c);
        // Two units of bar and one unit of gap. A fifth row would still end exactly at 16; a sixth
        // would start at 17, below the grid.
        y += 3;
    }
}
// Shared by iconNextPage and iconPreviousPage. The arrow gets no colour here, so it has
// badgeArrow's blue.
void pageWithArrow(QPainter &p, Dir dir)
{
    // Ends at x 12 and y 15. An up or down arrow starts at x 10, so it overlaps the page by 2
    // units and sticks out beyond it to the right, where it stands against the transparent
    // background.
    page(p, {1, 0, 11, 15});
    badgeArrow(p, dir);
}
// Shared by the docking position pictures: the frame is the same in all of them, and only the
// highlighted part moves.
void dockAt(QPainter &p, QRectF lit)
{
    // The frame runs from 0 to 16 across and from 1 to 15 down. The highlighted part is given in
    // grid coordinates, not relative to the frame; the entries keep it between 1 and 15 across and
    // 2 and 14 down, so it stays inside the frame. The bottom position, for example, is {1, 10,
    // 14, 4}.
    dockFrame(p, {0, 1, 16, 14}, lit);
}
// Draws the cylinder alone; whatever goes with it, a badge, a plug or an arrow, is added by the
// entry after this call.
void sourceControlWith(QPainter &p)
{
    // Ends at x 11 and y 15, which leaves the right side free for the mark that follows.
    cylinder(p, {1, 2, 10, 13});
}
// Draws the small header buttons of dock windows in whole pixels. The image sizes they are meant
// for are not scaled by paintIcon, so one unit here is one pixel. The colour is the only
// difference between a normal button, dark grey, and its active counterpart, white.
void dockButton(QPainter &p, QSize size, const QColor &c, int kind)
{
    // 0 cross (8 × 7), 1 collapse (triangle up), 2 expand (triangle down), on 7 × 8
    if (kind == 0) {
        // Seven rows, each with a 2 pixel piece on either diagonal. Row 0 fills columns 0, 1 and
        // 6, 7; in row 3 both pieces fall on columns 3 and 4; row 6 looks like row 0 again. The
        // cross is therefore 8 wide and 7 high.
        for (int i = 0; i < 7; ++i) {
            p.fillRect(QRectF(i, i, 2, 1), c);
            // Mirrors the piece above: 6 - i and a width of 2 reach column 7 at most, the last one
            // of an 8 pixel image.
            p.fillRect(QRectF(6 - i, i, 2, 1), c);
        }
        // The cross is complete; without this return a triangle would be painted over it.
        return;
    }
    Q_UNUSED(size);
    // Four rows make the triangle, with widths 7, 5, 3 and 1, each moved in by one pixel more than
    // the row before.
    for (int i = 0; i < 4; ++i) {
        // For kind 1 the widest row is at y 5 and the tip at y 2, so it points up; any other kind
        // starts with the widest row at y 2 and ends with the tip at y 5, pointing down. Both use
        // rows 2 to 5, which leaves two rows free above and below in an image 8 high.
        const int y = kind == 1 ? 5 - i : 2 + i;
        // Width 7 - 2 * i keeps each row centred on column 3: for i = 2 it covers columns 2 to 4.
        p.fillRect(QRectF(i, y, 7 - 2 * i, 1), c);
    }
}
// Paints the splash picture in pixels and not in grid units: the coordinates assume an image of
// 590 by 309, which paintIcon leaves unscaled. An image of another size would be cut off or only
// partly filled. Each part sits in its own save and restore, so its offset is counted from the
// picture's corner.
void splash(QPainter &p)
{
    // The gradient runs from the upper left to the lower right corner, so the background brightens
    // diagonally from dark to lighter blue.
    QLinearGradient g(0, 0, 590, 309);
    g.setColorAt(0, QColor(0x14, 0x2c, 0x5c));
    g.setColorAt(1, QColor(0x2a, 0x6a, 0xb8));
    p.fillRect(QRectF(0, 0, 590, 309), g);
    // A board with a processor on it, drawn large.
    p.save();
    // The lines below are given relative to (360, 40). Negative coordinates are intended: -60 is x
    // 300 in the picture.
    p.translate(360, 40);
    // With an alpha of 120 out of 255 the background shines through the lines. Each line is drawn
    // by its own call, so the colour adds up where two of them cross and the crossings stand out.
    p.setPen(QPen(QColor(0x5a, 0x9a, 0xe0, 120), 3));
    // Nine horizontal and nine vertical lines, 25 pixels apart. In picture coordinates the
    // horizontal ones lie at y 60 to 260 and run from x 300 to 560; the vertical ones lie at x 360
    // to 560 and run from y 20 to 280.
    for (int i = 0; i < 9; ++i) {
        p.drawLine(QPointF(-60, 20 + i * 25), QPointF(200, 20 + i * 25));
        p.drawLine(QPointF(i * 25, -20), QPointF(i * 25, 240));
    }
    // Takes back the offset and the pen. Without it, the next translation would be added to this
    // one and the chip would land far outside its place.
    p.restore();
    p.save();
    // The offset must come before the scaling, so that it counts in pixels. After the scaling, 400
    // would mean 3600 pixels and the chip would be outside the image.
    p.translate(400, 70);
    // Enlarges the 16 unit chip glyph nine times, to 144 by 144 pixels. It covers x 400 to 544 and
    // y 70 to 214 and so hides the middle of the line grid drawn before.
    p.scale(9, 9);
    chip(p, {0, 0, 16, 16}, QColor(0x22, 0x22, 0x2a));
    p.restore();
    p.save();
    // Moves the origin to (40, 60) for the lettering, so the lines of text and the bar share a
    // left edge at x 40.
    p.translate(40, 60);
    // The last argument of the three text calls falls from 8 to 5 to 3, from the top line to the
    // bottom one. The vertical positions 0, 60 and 130 are fixed and not derived from it, so a
    // change of one calls for a look at the other.
    text(p, 0, 0, QStringLiteral("KESTRUN"), ink::white, 8);
    text(p, 0, 60, QStringLiteral("FOR ARM"), ink::lightBlue, 5);
    // The bar separates the lettering above from the last line: y 170 to 173 in the picture, and x
    // 40 to 300, so it ends where the horizontal board lines begin.
    p.fillRect(QRectF(0, 110, 260, 3), ink::yellow);
    text(p, 0, 130, QStringLiteral("BUILD  DEBUG  RUN"), ink::lightBlue, 3);
    p.restore();
}

// One entry per picture: its name and a function without captures that draws it. The table holds
// no sizes, so an entry must be written for the size its caller passes to paintIcon: 16 by 16
// units for ordinary and scaled pictures, the image's own pixels for the others. Names are plain
// strings, so the compiler notices neither a misspelt nor a doubled one. Entries with an empty
// body are deliberate; they give fully transparent pictures. The splash, bulb and cyan marker
// entries go beyond 16 units, so they rely on not being scaled.
const IconRecipe recipes[] = {
    // Lists, values and editing of values.
    {"iconAddToFavorites", [](QPainter &p) { star(p, {7, 7}, 7); badgePlus(p); }},
    {"iconViewCollapse", [](QPainter &p) { box(p, {3, 3, 10, 10}, ink::paper); minus(p, {5, 7.5, 6, 1}, ink::outline, 1); }},
    {"iconDecrement", [](QPainter &p) { minus(p, {2, 8, 12, 1}, ink::blue, 3); }},
    {"iconDelete", [](QPainter &p) { cross(p, {3, 3, 10, 10}, ink::red, 2.5); }},
    {"iconDisassemble", [](QPainter &p) { chip(p, {0, 0, 10, 10}); page(p, {6, 4, 10, 12}); }},
    {"iconEvaluate", [](QPainter &p) { midText(p, "X=?", ink::blue); }},
    {"iconViewExpand", [](QPainter &p) { box(p, {3, 3, 10, 10}, ink::paper); plus(p, {5, 5, 6, 6}, ink::outline, 1); }},
    {"iconGoToDeclaration", [](QPainter &p) { fileWithText(p, "H", ink::purple); badgeArrow(p, Dir::Right, ink::green); }},
    {"iconGoToDefinition", [](QPainter &p) { fileWithText(p, "C", ink::blue); badgeArrow(p, Dir::Right, ink::green); }},
    {"iconGoToSource", [](QPainter &p) { textPage(p); badgeArrow(p, Dir::Right, ink::green); }},
    {"iconIncrement", [](QPainter &p) { plus(p, {2, 2, 12, 12}, ink::blue, 3); }},
    {"iconInvert", [](QPainter &p) { box(p, {2, 2, 12, 12}, ink::paper); polygon(p, {QPointF(2.5, 13.5), QPointF(13.5, 2.5), QPointF(13.5, 13.5)}, ink::outline); }},
    {"iconMoveBottom", [](QPainter &p) { blockArrow(p, {3, 1, 10, 10}, Dir::Down, ink::blue); bar(p, {2, 13, 12, 2}, ink::outline); }},
    {"iconMoveDown", [](QPainter &p) { blockArrow(p, {3, 2, 10, 12}, Dir::Down, ink::blue); }},
    {"iconMoveTop", [](QPainter &p) { bar(p, {2, 1, 12, 2}, ink::outline); blockArrow(p, {3, 5, 10, 10}, Dir::Up, ink::blue); }},
    {"iconMoveUp", [](QPainter &p) { blockArrow(p, {3, 2, 10, 12}, Dir::Up, ink::blue); }},
    {"iconNegate", [](QPainter &p) { midText(p, "-X", ink::blue); }},
    {"iconSetToOne", [](QPainter &p) { bigText(p, "1", ink::blue); }},
    {"iconOpenDocument", [](QPainter &p) { folder(p, {0, 3, 15, 12}, true); page(p, {8, 0, 8, 10}, false); }},
    {"iconReverseWorkspaceLayout", [](QPainter &p) { window(p, {0, 0, 8, 9}); window(p, {8, 7, 8, 9}); arrowsBoth(p, {3, 13}, {12, 3}, ink::green); }},
    {"iconSetToZero", [](QPainter &p) { bigText(p, "0", ink::blue); }},

    // Debugging.
    {"iconChainedBreakpoint", [](QPainter &p) { line(p, {4, 4}, {11, 11}, ink::outline, 1.5); breakpoint(p, {4.5, 4.5}, 4); breakpoint(p, {11.5, 11.5}, 4); }},
    {"iconCallStackFrame", [](QPainter &p) { stack(p, {4, 1, 12, 15}); blockArrow(p, {0, 5, 7, 6}, Dir::Right, ink::green); }},
    {"iconCurrentFrame", [](QPainter &p) { stack(p, {4, 1, 12, 15}); blockArrow(p, {0, 1, 7, 6}, Dir::Right, ink::yellow); }},
    {"iconPauseCycleCounter", [](QPainter &p) { stopwatch(p, {0, 0, 13, 14}); pause(p, {10, 9, 6, 7}); }},
    {"iconResetCycleCounter", [](QPainter &p) { stopwatch(p, {0, 0, 13, 14}); badgeDigit(p, "0"); }},
    {"iconStartCycleCounter", [](QPainter &p) { stopwatch(p, {0, 0, 13, 14}); badgePlay(p); }},
    {"iconAddToWatch", [](QPainter &p) { glasses(p, {0, 3, 14, 7}); badgePlus(p); }},
    {"iconAttachDebugger", [](QPainter &p) { bug(p, {6, 7}); plug(p, {6, 10, 10, 6}, true); }},
    {"iconAutos", [](QPainter &p) { window(p, {0, 1, 16, 14}); centredText(p, {0, 4, 16, 11}, "A", ink::blue, 2); }},
    {"iconAutoStep", [](QPainter &p) { braces(p, {2, 6, 12, 9}); arrow(p, {8, 0}, {8, 10}, ink::blue); badgeRefresh(p, ink::blue); }},
    {"iconDeleteBreakpoint", [](QPainter &p) { breakpoint(p, {7, 7}, 6); badgeCross(p); }},
    {"iconClearAllBreakpoints", [](QPainter &p) { breakpointsPair(p, true); badgeCross(p); }},
    {"iconDisableAllBreakpoints", [](QPainter &p) { breakpointsPair(p, false); }},
    {"iconEnableAllBreakpoints", [](QPainter &p) { breakpointsPair(p, true); }},
    {"iconNewBreakpoint", [](QPainter &p) { breakpoint(p, {7, 9}, 6); badgeNew(p); }},
    {"iconNewBreakpointGroup", [](QPainter &p) { folder(p, {0, 2, 14, 12}); breakpoint(p, {11, 11}, 4.5); badgeNew(p); }},
    {"iconNextBreakpoint", [](QPainter &p) { breakpoint(p, {6, 6}, 5.5); badgeArrow(p, Dir::Down); }},
    {"iconPreviousBreakpoint", [](QPainter &p) { breakpoint(p, {6, 10}, 5.5); badgeArrow(p, Dir::Up); }},
    {"iconBreakpointsWindow", [](QPainter &p) { window(p, {0, 1, 16, 14}); breakpoint(p, {5, 9}, 3); breakpoint(p, {11, 9}, 3, false); }},
    {"iconEnableDisableBreakpoint", [](QPainter &p) { breakpoint(p, {5, 6}, 4.5); breakpoint(p, {11, 10}, 4.5, false); }},
    {"iconCallStack", [](QPainter &p) { stack(p, {1, 1, 14, 15}); }},
    {"iconExecutionCounts", [](QPainter &p) { textPage(p); centredText(p, {2, 8, 12, 8}, "#", ink::red, 1); bar(p, {4, 13, 3, 2}, ink::green); }},
    {"iconClearAllWatches", [](QPainter &p) { glasses(p, {0, 3, 14, 7}); badgeCross(p); }},
    {"iconAssemblyMode", [](QPainter &p) { window(p, {0, 1, 16, 14}); text(p, 2, 6, "MOV", ink::blue); bar(p, {2, 12, 9, 1}, ink::text); }},
    {"iconExceptions", [](QPainter &p) { lightning(p, {2, 0, 12, 16}, ink::red); }},
    {"iconStartWithoutDebugging", [](QPainter &p) { play(p, {3, 1, 11, 14}, ink::green, true); }},
    {"iconDownOneStackFrame", [](QPainter &p) { stackWithArrow(p, Dir::Down, ink::blue); }},
    {"iconUpOneStackFrame", [](QPainter &p) { stackWithArrow(p, Dir::Up, ink::blue); }},
    {"iconGlobals", [](QPainter &p) { window(p, {0, 1, 16, 14}); globe(p, {8, 9.5}, 4.5); }},
    {"iconContinueExecution", [](QPainter &p) { play(p, {3, 1, 11, 14}); }},
    {"iconInterleavedMode", [](QPainter &p) { window(p, {0, 1, 16, 14}); for (int i = 0; i < 4; ++i) bar(p, {2, 5.0 + i * 2.5, i % 2 ? 9.0 : 12.0, 1.5}, i % 2 ? ink::blue : ink::outline); }},
    {"iconRaiseInterrupt", [](QPainter &p) { lightning(p, {0, 1, 10, 14}); badgeArrow(p, Dir::Up, ink::green); }},
    {"iconDisableInterruptProcessing", [](QPainter &p) { lightning(p, {0, 1, 10, 14}); badgeCross(p); }},
    {"iconEnableInterruptProcessing", [](QPainter &p) { lightning(p, {0, 1, 10, 14}); badgeCheck(p); }},
    {"iconLocals", [](QPainter &p) { window(p, {0, 1, 16, 14}); centredText(p, {0, 4, 16, 11}, "L", ink::green, 2); }},
    {"iconLocateMemory", [](QPainter &p) { memory(p, {0, 0, 12, 13}); badgeMagnifier(p); }},
    {"iconBreakExecution", [](QPainter &p) { pause(p, {3, 2, 10, 12}); }},
    {"iconQuickWatch", [](QPainter &p) { glasses(p, {0, 3, 14, 7}); lightning(p, {9, 8, 6, 8}); }},
    {"iconRegisters1", [](QPainter &p) { registersWith(p, "1"); }},
    {"iconRegisters2", [](QPainter &p) { registersWith(p, "2"); }},
    {"iconRegisters3", [](QPainter &p) { registersWith(p, "3"); }},
    {"iconRegisters4", [](QPainter &p) { registersWith(p, "4"); }},
    {"iconRemoveFromWatch", [](QPainter &p) { glasses(p, {0, 3, 14, 7}); badgeMinus(p); }},
    {"iconResetAndDebug", [](QPainter &p) { bug(p, {6, 7}); badgeRefresh(p, ink::blue); }},
    {"iconRestartDebugging", [](QPainter &p) { curvedArrow(p, {1, 1, 14, 14}, 60, 280, ink::green, 2); play(p, {6, 5, 5, 6}); }},
    {"iconRunToCursor", [](QPainter &p) { textPage(p); line(p, {12, 5}, {12, 14}, ink::black, 1); bar(p, {10, 4, 5, 1}, ink::black); bar(p, {10, 14, 5, 1}, ink::black); play(p, {0, 5, 7, 8}); }},
    {"iconSetNextStatement", [](QPainter &p) { textPage(p); blockArrow(p, {0, 5, 9, 7}, Dir::Right, ink::yellow); }},
    {"iconShowNextStatement", [](QPainter &p) { textPage(p); blockArrow(p, {0, 5, 9, 7}, Dir::Right, ink::yellow); badgeMagnifier(p); }},
    {"iconSourceMode", [](QPainter &p) { window(p, {0, 1, 16, 14}); text(p, 2, 6, "C", ink::blue); bar(p, {6, 7, 8, 1}, ink::text); bar(p, {2, 12, 9, 1}, ink::text); }},
    {"iconStartDebugging", [](QPainter &p) { play(p, {1, 1, 10, 14}); badgeBug(p); }},
    {"iconStepInto", [](QPainter &p) { braces(p, {1, 7, 14, 9}); arrow(p, {8, 0}, {8, 12}, ink::blue); }},
    {"iconStepOut", [](QPainter &p) { braces(p, {1, 7, 14, 9}); arrow(p, {8, 12}, {8, 0.5}, ink::blue); }},
    {"iconStepOver", [](QPainter &p) { braces(p, {3, 8, 10, 8}); curvedArrow(p, {1, 2, 14, 12}, 180, -180, ink::blue, 2); }},
    {"iconStopDebugging", [](QPainter &p) { stop(p, {3, 3, 10, 10}); }},
    {"iconThreads", [](QPainter &p) { for (int i = 0; i < 3; ++i) { QPainterPath w; w.moveTo(1, 3 + i * 5); w.cubicTo(5, 0 + i * 5, 9, 6 + i * 5, 15, 3 + i * 5); p.setPen(QPen(i == 1 ? ink::blue : ink::outline, 1.5)); p.setBrush(Qt::NoBrush); p.drawPath(w); } }},
    {"iconToggleBreakpoint", [](QPainter &p) { breakpoint(p, {8, 8}, 6); disc(p, {6, 6}, 1.5, ink::lightRed, Qt::transparent); }},
    {"iconInstructionTrace", [](QPainter &p) { window(p, {0, 1, 16, 14}); for (int i = 0; i < 4; ++i) { bar(p, {2, 5.0 + i * 2.5, 2, 1.5}, ink::green); bar(p, {5, 5.0 + i * 2.5, 9, 1.5}, ink::text); } }},
    {"iconVerifyDownload", [](QPainter &p) { chip(p, {0, 0, 12, 12}); badgeCheck(p); }},
    {"iconWatch1", [](QPainter &p) { watchWith(p, "1"); }},
    {"iconWatch2", [](QPainter &p) { watchWith(p, "2"); }},
    {"iconWatch3", [](QPainter &p) { watchWith(p, "3"); }},
    {"iconWatch4", [](QPainter &p) { watchWith(p, "4"); }},

    // File comparison.
    {"iconAboveAndBelow", [](QPainter &p) { diffBars(p, {1, 0, 14, 8}); diffBars(p, {1, 8, 14, 8}); }},
    {"iconNextDifference", [](QPainter &p) { diffBars(p, {0, 0, 11, 14}); badgeArrow(p, Dir::Down); }},
    {"iconPreviousDifference", [](QPainter &p) { diffBars(p, {0, 2, 11, 14}); badgeArrow(p, Dir::Up); }},
    {"iconRedoComparison", [](QPainter &p) { diffBars(p, {0, 0, 7, 14}); diffBars(p, {6, 0, 7, 14}); badgeRefresh(p); }},
    {"iconSideBySide", [](QPainter &p) { diffBars(p, {0, 1, 8, 14}); diffBars(p, {8, 1, 8, 14}); }},
    {"iconSwapFiles", [](QPainter &p) { page(p, {0, 0, 7, 10}, false); page(p, {9, 6, 7, 10}, false); arrowsBoth(p, {3, 13}, {12, 3}, ink::green); }},

    // Text editing.
    {"iconAlignLeft", [](QPainter &p) { lines(p, {{1, 14}, {1, 9}, {1, 12}, {1, 7}}); }},
    {"iconAlignRight", [](QPainter &p) { lines(p, {{1, 14}, {6, 9}, {3, 12}, {8, 7}}); }},
    {"iconClearAllBookmarks", [](QPainter &p) { bookmarkBox(p, {0, 1, 12, 10}); badgeCross(p); }},
    {"iconNextBookmark", [](QPainter &p) { bookmarkBox(p, {0, 1, 12, 10}); badgeArrow(p, Dir::Down); }},
    {"iconPreviousBookmark", [](QPainter &p) { bookmarkBox(p, {0, 5, 12, 10}); badgeArrow(p, Dir::Up); }},
    {"iconBookmark1", [](QPainter &p) { bookmarkWith(p, "1"); }},
    {"iconBookmark2", [](QPainter &p) { bookmarkWith(p, "2"); }},
    {"iconBookmark3", [](QPainter &p) { bookmarkWith(p, "3"); }},
    {"iconBookmark4", [](QPainter &p) { bookmarkWith(p, "4"); }},
    {"iconBookmark5", [](QPainter &p) { bookmarkWith(p, "5"); }},
    {"iconBookmark6", [](QPainter &p) { bookmarkWith(p, "6"); }},
    {"iconBookmark7", [](QPainter &p) { bookmarkWith(p, "7"); }},
    {"iconBookmark8", [](QPainter &p) { bookmarkWith(p, "8"); }},
    {"iconBookmark9", [](QPainter &p) { bookmarkWith(p, "9"); }},
    {"iconToggleBookmark", [](QPainter &p) { bookmarkBox(p, {1, 2, 14, 12}); }},
    {"iconCenter", [](QPainter &p) { lines(p, {{1, 14}, {3, 10}, {2, 12}, {4, 8}}); }},
    {"iconClearClipboard", [](QPainter &p) { clipboard(p, {1, 0, 11, 15}); badgeCross(p); }},
    {"iconComment", [](QPainter &p) { midText(p, "//", ink::green); bar(p, {1, 12, 14, 1}, ink::text); bar(p, {1, 3, 14, 1}, ink::text); }},
    {"iconCopy", [](QPainter &p) { pages(p); }},
    {"iconCopyAppend", [](QPainter &p) { pages(p); badgePlus(p); }},
    {"iconCut", [](QPainter &p) { scissors(p, {1, 0, 14, 16}); }},
    {"iconCutAppend", [](QPainter &p) { scissors(p, {0, 0, 12, 16}); badgePlus(p); }},
    {"iconDecreaseTextSize", [](QPainter &p) { centredText(p, {0, 2, 11, 14}, "A", ink::black, 2); badgeMinus(p); }},
    {"iconExpandTemplate", [](QPainter &p) { braces(p, {0, 2, 12, 12}, ink::blue); badgeNew(p); }},
    {"iconFind", [](QPainter &p) { magnifier(p, {6, 6}, 5); }},
    {"iconFindAndMarkAll", [](QPainter &p) { lines(p, {{1, 14}, {1, 10}, {1, 14}, {1, 8}}, ink::text); bar(p, {1, 5, 6, 2}, ink::yellow); bar(p, {1, 11, 6, 2}, ink::yellow); badgeMagnifier(p); }},
    {"iconToggleCaseSensitivity", [](QPainter &p) { text(p, 1, 5, "A", ink::black, 2); text(p, 9, 7, "a", ink::blue, 2); }},
    {"iconFindNext", [](QPainter &p) { magnifier(p, {5, 5}, 4.5); badgeArrow(p, Dir::Down, ink::green); }},
    {"iconNextFunction", [](QPainter &p) { functionShape(p, {0, 0, 11, 11}); badgeArrow(p, Dir::Down, ink::green); }},
    {"iconFindSelectedText", [](QPainter &p) { bar(p, {0, 2, 12, 5}, ink::lightBlue); text(p, 1, 2, "AB", ink::black); badgeMagnifier(p); }},
    {"iconFindPrevious", [](QPainter &p) { magnifier(p, {5, 5}, 4.5); badgeArrow(p, Dir::Up, ink::green); }},
    {"iconPreviousFunction", [](QPainter &p) { functionShape(p, {0, 0, 11, 11}); badgeArrow(p, Dir::Up, ink::green); }},
    {"iconToggleRegexpMatching", [](QPainter &p) { text(p, 1, 5, ".*", ink::red, 2); }},
    {"iconToggleMatchWholeWord", [](QPainter &p) { bar(p, {1, 3, 1, 10}, ink::outline); bar(p, {14, 3, 1, 10}, ink::outline); midText(p, "AB", ink::blue); }},
    {"iconGoToLine", [](QPainter &p) { textPage(p); blockArrow(p, {0, 5, 9, 7}, Dir::Right, ink::green); }},
    {"iconIncreaseTextSize", [](QPainter &p) { centredText(p, {0, 2, 11, 14}, "A", ink::black, 2); badgePlus(p); }},
    {"iconIncreaseLineIndent", [](QPainter &p) { lines(p, {{1, 14}, {6, 9}, {6, 9}, {1, 14}}); blockArrow(p, {0, 5, 5, 5}, Dir::Right, ink::blue, ink::blue.darker(150)); }},
    {"iconInsertFile", [](QPainter &p) { page(p, {5, 0, 11, 16}); blockArrow(p, {0, 5, 9, 7}, Dir::Right, ink::green); }},
    {"iconNextLocation", [](QPainter &p) { flag(p, {2, 14}); badgeArrow(p, Dir::Down); }},
    {"iconPreviousLocation", [](QPainter &p) { flag(p, {2, 14}); badgeArrow(p, Dir::Up); }},
    {"iconMakeLowercase", [](QPainter &p) { bigText(p, "a", ink::blue); }},
    {"iconDecreaseLineIndent", [](QPainter &p) { lines(p, {{1, 14}, {6, 9}, {6, 9}, {1, 14}}); blockArrow(p, {0, 5, 5, 5}, Dir::Left, ink::blue, ink::blue.darker(150)); }},
    {"iconPaste", [](QPainter &p) { clipboard(p, {0, 0, 11, 15}); page(p, {6, 5, 10, 11}); }},
    {"iconPasteAll", [](QPainter &p) { clipboard(p, {0, 0, 11, 15}); page(p, {8, 3, 8, 10}, false); page(p, {5, 6, 9, 10}); }},
    {"iconRedo", [](QPainter &p) { curvedArrow(p, {2, 3, 12, 12}, 180, -170, ink::blue, 2); }},
    {"iconReplace", [](QPainter &p) { text(p, 0, 1, "AB", ink::grey); arrow(p, {3, 8}, {12, 8}, ink::green, 1.5, 2.5); text(p, 8, 10, "CD", ink::blue); }},
    {"iconScrollToBottom", [](QPainter &p) { lines(p, {{1, 8}, {1, 8}, {1, 8}, {1, 8}}, ink::text); arrow(p, {12, 1}, {12, 13}, ink::blue, 2); bar(p, {9, 14, 7, 2}, ink::outline); }},
    {"iconScrollToMiddle", [](QPainter &p) { lines(p, {{1, 8}, {1, 8}, {1, 8}, {1, 8}}, ink::text); arrowsBoth(p, {12, 1}, {12, 15}, ink::blue); bar(p, {9, 7, 7, 2}, ink::outline); }},
    {"iconScrollToTop", [](QPainter &p) { lines(p, {{1, 8}, {1, 8}, {1, 8}, {1, 8}}, ink::text); bar(p, {9, 0, 7, 2}, ink::outline); arrow(p, {12, 15}, {12, 3}, ink::blue, 2); }},
    {"iconSortAscending", [](QPainter &p) { text(p, 1, 1, "A", ink::black); text(p, 1, 10, "Z", ink::black); arrow(p, {11, 1}, {11, 15}, ink::blue, 2); }},
    {"iconSortDescending", [](QPainter &p) { text(p, 1, 1, "Z", ink::black); text(p, 1, 10, "A", ink::black); arrow(p, {11, 1}, {11, 15}, ink::blue, 2); }},
    {"iconSwitchCase", [](QPainter &p) { text(p, 0, 0, "A", ink::black, 2); text(p, 9, 9, "a", ink::blue, 2); arrowsBoth(p, {9, 3}, {4, 13}, ink::green); }},
    {"iconTabify", [](QPainter &p) { arrow(p, {1, 8}, {12, 8}, ink::blue, 2); bar(p, {13, 3, 2, 10}, ink::outline); }},
    {"iconTransposeLines", [](QPainter &p) { bar(p, {1, 3, 9, 2}, ink::outline); bar(p, {1, 11, 9, 2}, ink::blue); arrowsBoth(p, {13, 1}, {13, 15}, ink::green); }},
    {"iconTransposeWords", [](QPainter &p) { text(p, 0, 1, "AB", ink::black); text(p, 8, 10, "CD", ink::blue); arrowsBoth(p, {12, 2}, {3, 13}, ink::green); }},
    {"iconKeyboardMap", [](QPainter &p) { keyboard(p, {0, 3, 16, 10}); }},
    {"iconUncomment", [](QPainter &p) { midText(p, "//", ink::green); badgeCross(p); }},
    {"iconUndo", [](QPainter &p) { curvedArrow(p, {2, 3, 12, 12}, 0, 170, ink::blue, 2); }},
    {"iconUntabify", [](QPainter &p) { bar(p, {1, 3, 2, 10}, ink::outline); arrow(p, {15, 8}, {4, 8}, ink::blue, 2); }},
    {"iconMakeUppercase", [](QPainter &p) { bigText(p, "A", ink::blue); }},
    {"iconVisibleWhitespace", [](QPainter &p) { disc(p, {6, 5}, 4, ink::outline, Qt::transparent); bar(p, {7, 1, 2, 14}, ink::outline); bar(p, {11, 1, 2, 14}, ink::outline); bar(p, {6, 1, 7, 2}, ink::outline); }},

    // Files and solutions.
    {"iconCloseSolution", [](QPainter &p) { solution(p, {0, 0, 14, 14}); badgeCross(p); }},
    {"iconFileComparison", [](QPainter &p) { diffBars(p, {0, 0, 9, 13}); diffBars(p, {7, 3, 9, 13}); }},
    {"iconBlankPage", [](QPainter &p) { page(p, {2, 0, 12, 16}, false); }},
    {"iconNewBlankFile", [](QPainter &p) { page(p, {1, 1, 11, 15}, false); badgeNew(p); }},
    {"iconNewBlankSolution", [](QPainter &p) { solution(p, {0, 2, 14, 14}); badgeNew(p); }},
    {"iconAddNewFile", [](QPainter &p) { page(p, {1, 0, 11, 15}); badgePlus(p); }},
    {"iconNewProject", [](QPainter &p) { project(p, {0, 3, 13, 12}); badgeNew(p); }},
    {"iconOpenFile", [](QPainter &p) { folder(p, {0, 2, 16, 13}, true); }},
    {"iconBinaryEditor", [](QPainter &p) { fileWithText(p, "01", ink::blue); pencil(p, {9, 15}, 7); }},
    {"iconDiskExplorer", [](QPainter &p) { folder(p, {0, 1, 14, 12}); badgeMagnifier(p); }},
    {"iconHTMLEditor", [](QPainter &p) { fileWithText(p, "<>", ink::orange); pencil(p, {9, 15}, 7); }},
    {"iconTextEditor", [](QPainter &p) { textPage(p); pencil(p, {9, 15}, 7); }},
    {"iconOpenSolution", [](QPainter &p) { folder(p, {0, 4, 16, 12}, true); solution(p, {5, 0, 10, 9}); }},
    {"iconPageSetup", [](QPainter &p) { page(p, {1, 0, 12, 16}, false); box(p, {3, 5, 8, 8}, ink::lightBlue, ink::blue); gear(p, {12, 12}, 4); }},
    {"iconPrint", [](QPainter &p) { printer(p, {0, 1, 16, 14}); }},
    {"iconPrintPreview", [](QPainter &p) { page(p, {1, 0, 12, 16}); badgeMagnifier(p); }},
    {"iconRename", [](QPainter &p) { box(p, {0, 4, 16, 8}, ink::paper); text(p, 2, 5.5, "AB", ink::blue); bar(p, {11, 5, 1, 6}, ink::black); }},
    {"iconSave", [](QPainter &p) { disk(p, {1, 1, 14, 14}); }},
    {"iconSaveAll", [](QPainter &p) { disk(p, {4, 0, 12, 12}); disk(p, {0, 4, 12, 12}); }},
    {"iconSaveAndClose", [](QPainter &p) { disk(p, {0, 0, 13, 13}); badgeCross(p); }},
    {"iconToggleReadOnly", [](QPainter &p) { page(p, {1, 0, 11, 15}); lock(p, {8, 6, 8, 10}); }},
    {"iconAssemblySourceFile", [](QPainter &p) { fileWithText(p, "S", ink::green); }},
    {"iconCSourceFile", [](QPainter &p) { fileWithText(p, "C", ink::blue); }},
    {"iconCppSourceFile", [](QPainter &p) { fileWithText(p, "C+", ink::blue); }},
    {"iconCIncludeFile", [](QPainter &p) { fileWithText(p, "H", ink::purple); }},
    {"iconAssemblyIncludeFile", [](QPainter &p) { fileWithText(p, "I", ink::green); }},
    {"iconFindInFiles", [](QPainter &p) { pages(p, true); badgeMagnifier(p); }},
    {"iconBold", [](QPainter &p) { text(p, 3, 3, "B", ink::black, 2); text(p, 4, 3, "B", ink::black, 2); }},
    {"iconItalic", [](QPainter &p) { line(p, {10, 2}, {6, 14}, ink::black, 2); bar(p, {7, 2, 6, 1.5}, ink::black); bar(p, {3, 12.5, 6, 1.5}, ink::black); }},
    {"iconSubscript", [](QPainter &p) { text(p, 1, 2, "X", ink::black, 2); text(p, 10, 10, "2", ink::blue); }},
    {"iconSuperscript", [](QPainter &p) { text(p, 1, 5, "X", ink::black, 2); text(p, 10, 1, "2", ink::blue); }},
    {"iconUnderline", [](QPainter &p) { text(p, 5, 1, "U", ink::black, 2); bar(p, {3, 13, 10, 1.5}, ink::black); }},
    {"iconBinaryFile", [](QPainter &p) { fileWithText(p, "01", ink::blue); }},
    {"iconChip", [](QPainter &p) { chip(p, {0, 0, 16, 16}); }},
    {"iconTargetConnected", [](QPainter &p) { chip(p, {0, 0, 14, 14}); ball(p, {12, 12}, 3.5, ink::green); }},
    {"iconFolderClosed", [](QPainter &p) { folder(p, {0, 2, 16, 13}); }},
    {"iconCheckMark", [](QPainter &p) { check(p, {2, 3, 12, 10}, ink::green, 2.5); }},
    {"iconNewTemplate", [](QPainter &p) { page(p, {1, 1, 11, 15}, false); braces(p, {3, 6, 7, 8}, ink::blue); badgeNew(p); }},
    {"iconFolderOpen", [](QPainter &p) { folder(p, {0, 2, 16, 13}, true); }},
    {"iconMemoryRegister", [](QPainter &p) { box(p, {0, 4, 16, 8}, ink::paper); for (int i = 0; i < 4; ++i) box(p, {1.0 + i * 3.5, 5, 3.5, 6}, i == 1 ? ink::lightBlue : ink::paper, ink::grey); }},
    {"iconDocument", [](QPainter &p) { textPage(p); }},
    {"iconHourglass", [](QPainter &p) { hourglass(p, {3, 1, 10, 14}); }},
    {"iconDownloadPackages", [](QPainter &p) { page(p, {1, 0, 12, 16}, false); globe(p, {8, 9}, 4.5); badgeArrow(p, Dir::Down, ink::green); }},

    // Help.
    {"iconAbout", [](QPainter &p) { infoSign(p, {1, 1, 14, 14}, "?", ink::blue); }},
    {"iconHelpBookClosed", [](QPainter &p) { book(p, {2, 1, 12, 14}); }},
    {"iconHelpBookClosedPage", [](QPainter &p) { book(p, {0, 0, 11, 13}); page(p, {8, 5, 8, 11}, false); }},
    {"iconContents", [](QPainter &p) { book(p, {0, 2, 16, 13}, ink::blue, true); textLines(p, {2, 6, 4, 6}, 3); textLines(p, {10, 6, 4, 6}, 3); }},
    {"iconHelp", [](QPainter &p) { infoSign(p, {1, 1, 14, 14}, "?", ink::blue); }},
    {"iconIndex", [](QPainter &p) { textPage(p); text(p, 4, 3, "AZ", ink::blue); }},
    {"iconHelpBookOpen", [](QPainter &p) { book(p, {0, 2, 16, 13}, ink::blue, true); }},
    {"iconHelpBookOpenPage", [](QPainter &p) { book(p, {0, 2, 16, 13}, ink::blue, true); page(p, {9, 0, 7, 9}, false); }},
    {"iconHelpPage", [](QPainter &p) { fileWithText(p, "?", ink::blue); }},
    {"iconWebPage", [](QPainter &p) { page(p, {1, 0, 12, 16}, false); globe(p, {8, 9}, 4.5); }},
    {"iconSearch", [](QPainter &p) { book(p, {0, 1, 11, 14}); badgeMagnifier(p); }},
    {"iconSearchResult", [](QPainter &p) { page(p, {2, 0, 12, 16}); bar(p, {4, 7, 8, 2}, ink::yellow); }},
    {"iconTipOfTheDay", [](QPainter &p) { bulb(p, {3, 0, 10, 16}); }},
    {"iconWhatsThis", [](QPainter &p) { polygon(p, {QPointF(1, 1), QPointF(1, 12), QPointF(4, 9), QPointF(6, 13), QPointF(8, 12), QPointF(6, 8), QPointF(10, 8)}, ink::white, ink::black); text(p, 11, 2, "?", ink::blue); }},

    // HTML formatting.
    {"iconBullets", [](QPainter &p) { for (int i = 0; i < 3; ++i) { disc(p, {2.5, 3.0 + i * 5}, 1.5, ink::blue, Qt::transparent); bar(p, {6, 2.0 + i * 5, 9, 2}, ink::outline); } }},
    {"iconHorizontalLine", [](QPainter &p) { bar(p, {1, 2, 14, 1}, ink::text); bar(p, {1, 7, 14, 2}, ink::outline); bar(p, {1, 13, 14, 1}, ink::text); }},
    {"iconListItem", [](QPainter &p) { disc(p, {2.5, 8}, 1.5, ink::blue, Qt::transparent); bar(p, {6, 7, 9, 2}, ink::outline); }},
    {"iconNumbering", [](QPainter &p) { for (int i = 0; i < 3; ++i) { text(p, 0, 0.0 + i * 5.5, QString::number(i + 1), ink::blue); bar(p, {6, 1.5 + i * 5.5, 9, 2}, ink::outline); } }},

    // States.
    {"iconStatusGreen", [](QPainter &p) { ball(p, {8, 8}, 6, ink::green); }},
    {"iconStoppedState", [](QPainter &p) { ball(p, {8, 8}, 6, ink::red); }},
    {"iconStatusGrey", [](QPainter &p) { ball(p, {8, 8}, 6, ink::grey); }},
    {"iconYellowState", [](QPainter &p) { ball(p, {8, 8}, 6, ink::yellow); }},
    {"iconFlagMark", [](QPainter &p) { flag(p, {3, 15}, ink::red, 1.15); }},

    // Keystroke recording.
    {"iconCancelRecording", [](QPainter &p) { record(p, {6, 6}, 5); badgeCross(p); }},
    {"iconMacros", [](QPainter &p) { keyboard(p, {0, 5, 16, 9}); record(p, {12, 3}, 3); }},
    {"iconPauseResumeRecording", [](QPainter &p) { pause(p, {3, 2, 10, 12}, ink::red); }},
    {"iconPlayRecording", [](QPainter &p) { keyboard(p, {0, 6, 16, 9}); play(p, {5, 0, 6, 6}); }},
    {"iconStartRecording", [](QPainter &p) { record(p, {8, 8}, 6); }},
    {"iconStopRecording", [](QPainter &p) { stop(p, {3, 3, 10, 10}, ink::outline); }},

    // Memory map.
    {"iconMemoryBitField", [](QPainter &p) { box(p, {0, 4, 16, 8}, ink::paper); for (int i = 0; i < 7; ++i) bar(p, {1.5 + i * 2, 6, 1, 4}, i == 2 || i == 3 ? ink::blue : ink::grey); }},
    {"iconMemoryBlock", [](QPainter &p) { memory(p, {1, 0, 14, 16}); }},
    {"iconMemoryRegisterGroup", [](QPainter &p) { folder(p, {0, 1, 14, 12}); registers(p, {7, 7, 9, 9}); }},
    {"iconSectionPlacement", [](QPainter &p) { memory(p, {0, 0, 10, 16}); box(p, {2, 5, 6, 4}, ink::lightGreen, ink::green); blockArrow(p, {9, 4, 7, 6}, Dir::Left, ink::green); }},
    {"iconRadioOn", [](QPainter &p) { disc(p, {8, 8}, 6, ink::paper, ink::grey); disc(p, {8, 8}, 2.5, ink::black, Qt::transparent); }},
    {"iconRadioOff", [](QPainter &p) { disc(p, {8, 8}, 6, ink::paper, ink::grey); }},
    {"iconPdf", [](QPainter &p) { page(p, {2, 0, 12, 16}, false); bar(p, {3, 8, 10, 6}, ink::red); text(p, 3, 8.5, "PDF", ink::white); }},
    {"iconFirstPage", [](QPainter &p) { page(p, {1, 0, 11, 15}); blockArrow(p, {10, 2, 6, 7}, Dir::Up, ink::blue); bar(p, {10, 0, 6, 1.5}, ink::blue); }},
    {"iconPreviewInBrowser", [](QPainter &p) { page(p, {0, 0, 11, 15}); globe(p, {11.5, 11.5}, 4.5); }},
    {"iconLastPage", [](QPainter &p) { page(p, {1, 0, 11, 15}); blockArrow(p, {10, 7, 6, 7}, Dir::Down, ink::blue); bar(p, {10, 14.5, 6, 1.5}, ink::blue); }},
    {"iconNextPage", [](QPainter &p) { pageWithArrow(p, Dir::Down); }},
    {"iconPreviousPage", [](QPainter &p) { pageWithArrow(p, Dir::Up); }},

    // Projects and building.
    {"iconAddExistingFile", [](QPainter &p) { page(p, {5, 0, 11, 16}); blockArrow(p, {0, 8, 9, 7}, Dir::Right, ink::green); }},
    {"iconBuildActiveProject", [](QPainter &p) { project(p, {0, 0, 12, 11}); badgeHammer(p); }},
    {"iconBuildAndDebug", [](QPainter &p) { hammer(p, {0, 0, 11, 11}); badgeBug(p); }},
    {"iconBuildAndRun", [](QPainter &p) { hammer(p, {0, 0, 11, 11}); badgePlay(p); }},
    {"iconCancelBuild", [](QPainter &p) { hammer(p, {0, 0, 11, 11}); badgeStop(p); }},
    {"iconProjectBuildOrder", [](QPainter &p) { for (int i = 0; i < 3; ++i) { text(p, 0, 0.5 + i * 5.5, QString::number(i + 1), ink::blue); project(p, {5, 0.0 + i * 5.5, 10, 5}); } }},
    {"iconCompile", [](QPainter &p) { fileWithText(p, "C", ink::blue); badgeHammer(p); }},
    {"iconBuildSolution", [](QPainter &p) { solution(p, {0, 0, 13, 12}); badgeHammer(p); }},
    {"iconConfigurations", [](QPainter &p) { gear(p, {6, 6}, 5.5); gear(p, {11.5, 11.5}, 4, ink::lightBlue.darker(115)); }},
    {"iconLockedConfigurations", [](QPainter &p) { gear(p, {6, 6}, 5.5); badgeLock(p); }},
    {"iconProjectDependencies", [](QPainter &p) { project(p, {0, 0, 8, 7}); project(p, {8, 9, 8, 7}); arrow(p, {4, 8}, {8, 12}, ink::green, 1.5, 2.5); }},
    {"iconReloadAndInstallSolution", [](QPainter &p) { solution(p, {0, 0, 13, 13}); badgeRefresh(p); }},
    {"iconProject", [](QPainter &p) { project(p, {0, 2, 16, 13}); }},
    {"iconNewFolder", [](QPainter &p) { folder(p, {0, 3, 14, 12}); badgeNew(p); }},
    {"iconProjectLink", [](QPainter &p) { project(p, {0, 1, 14, 12}); box(p, {9, 9, 7, 7}, ink::paper); arrow(p, {10.5, 14.5}, {14.5, 10.5}, ink::blue, 1.2, 2); }},
    {"iconOtherProject", [](QPainter &p) { project(p, {0, 2, 16, 13}, ink::lightGrey); }},
    {"iconOtherProjectFolder", [](QPainter &p) { folder(p, {0, 2, 16, 13}, false, ink::lightGrey); }},

    // Property lists.
    {"iconAlphabetical", [](QPainter &p) { text(p, 1, 1, "A", ink::black); text(p, 1, 10, "Z", ink::black); lines(p, {{6, 9}, {6, 7}, {6, 9}, {6, 6}}, ink::text); }},
    {"iconCategorized", [](QPainter &p) { bar(p, {0, 1, 8, 3}, ink::blue); bar(p, {3, 5, 12, 1.5}, ink::text); bar(p, {0, 8, 8, 3}, ink::blue); bar(p, {3, 12, 12, 1.5}, ink::text); }},
    {"iconProperties", [](QPainter &p) { box(p, {1, 1, 14, 14}, ink::paper); for (int i = 0; i < 4; ++i) { bar(p, {3, 3.0 + i * 3, 3, 1.5}, ink::blue); bar(p, {7, 3.0 + i * 3, 6, 1.5}, ink::text); } }},
    {"iconReplaceInFiles", [](QPainter &p) { folder(p, {0, 1, 12, 10}); text(p, 4, 11, "AB", ink::blue); arrow(p, {0, 13}, {3, 13}, ink::green, 1, 2); }},
    {"iconStopScript", [](QPainter &p) { fileWithText(p, "JS", ink::orange); badgeStop(p); }},
    {"iconRunScript", [](QPainter &p) { fileWithText(p, "JS", ink::orange); badgePlay(p); }},
    {"iconSearchForFile", [](QPainter &p) { page(p, {0, 0, 11, 15}, false); badgeMagnifier(p); }},
    {"iconErrorCount", [](QPainter &p) { disc(p, {8, 8}, 7, ink::red, ink::red.darker(150)); cross(p, {5, 5, 6, 6}, ink::white, 2); }},
    {"iconStatusArrow", [](QPainter &p) { blockArrow(p, {1, 3, 14, 10}, Dir::Right, ink::green); }},
    {"iconInfo", [](QPainter &p) { infoSign(p, {1, 1, 14, 14}); }},
    {"iconWarning", [](QPainter &p) { warningSign(p, {0, 1, 16, 14}); }},
    {"iconConfiguration", [](QPainter &p) { gear(p, {8, 8}, 7); }},
    {"iconGroupByManufacturer", [](QPainter &p) { polygon(p, {QPointF(0.5, 15.5), QPointF(0.5, 7), QPointF(5, 4), QPointF(5, 7), QPointF(10, 4), QPointF(10, 7), QPointF(15.5, 4), QPointF(15.5, 15.5)}, ink::lightGrey); bar(p, {12, 0, 2, 6}, ink::grey); bar(p, {3, 10, 2, 2}, ink::blue); bar(p, {8, 10, 2, 2}, ink::blue); }},
    {"iconSortByAddress", [](QPainter &p) { text(p, 0, 1, "0X", ink::blue); text(p, 0, 10, "FF", ink::blue); arrow(p, {12, 1}, {12, 15}, ink::green, 2); }},
    {"iconNavigateBack", [](QPainter &p) { blockArrow(p, {1, 3, 14, 10}, Dir::Left, ink::green); }},
    {"iconNavigateForward", [](QPainter &p) { blockArrow(p, {1, 3, 14, 10}, Dir::Right, ink::green); }},

    // Source navigator.
    {"iconSourceGroupByType", [](QPainter &p) { folder(p, {0, 1, 14, 12}); braces(p, {7, 7, 9, 9}, ink::purple); }},
    {"iconSourceBraces", [](QPainter &p) { braces(p, {1, 1, 14, 14}, ink::outline); }},
    {"iconPrivateClass", [](QPainter &p) { classShape(p, {0, 0, 13, 13}); badgeLock(p); }},
    {"iconPrivateFunction", [](QPainter &p) { functionShape(p, {0, 1, 12, 12}); badgeLock(p); }},
    {"iconPrivateVariable", [](QPainter &p) { variableShape(p, {0, 2, 12, 10}); badgeLock(p); }},
    {"iconProtectedClass", [](QPainter &p) { classShape(p, {0, 0, 13, 13}); badgeKey(p); }},
    {"iconProtectedFunction", [](QPainter &p) { functionShape(p, {0, 1, 12, 12}); badgeKey(p); }},
    {"iconProtectedVariable", [](QPainter &p) { variableShape(p, {0, 2, 12, 10}); badgeKey(p); }},
    {"iconConnectors", [](QPainter &p) { classShape(p, {1, 1, 15, 15}); }},
    {"iconFunction", [](QPainter &p) { functionShape(p, {2, 2, 12, 12}); }},
    {"iconVariable", [](QPainter &p) { variableShape(p, {1, 3, 14, 10}); }},
    {"iconSortAlphabetically", [](QPainter &p) { text(p, 1, 1, "A", ink::black); text(p, 1, 10, "Z", ink::black); arrow(p, {9, 1}, {9, 15}, ink::blue, 2); }},
    {"iconSortByAccess", [](QPainter &p) { lock(p, {0, 0, 7, 8}); key(p, {0, 10, 9, 5}); arrow(p, {13, 1}, {13, 15}, ink::blue, 2); }},
    {"iconSortByType", [](QPainter &p) { classShape(p, {0, 0, 7, 7}); functionShape(p, {0, 9, 7, 7}); arrow(p, {12, 1}, {12, 15}, ink::blue, 2); }},

    // Source control.
    {"iconAddToSourceControl", [](QPainter &p) { sourceControlWith(p); badgePlus(p); }},
    {"iconCheckIn", [](QPainter &p) { cylinder(p, {6, 4, 10, 12}); page(p, {0, 0, 7, 9}, false); arrow(p, {4, 10}, {8, 14}, ink::green, 1.5, 2.5); }},
    {"iconCheckOut", [](QPainter &p) { cylinder(p, {0, 4, 10, 12}); page(p, {9, 0, 7, 9}, false); arrow(p, {7, 9}, {12, 12}, ink::red, 1.5, 2.5); }},
    {"iconSourceControlConnect", [](QPainter &p) { sourceControlWith(p); plug(p, {6, 10, 10, 6}, true); }},
    {"iconGetLatestVersion", [](QPainter &p) { sourceControlWith(p); badgeArrow(p, Dir::Down, ink::green); }},
    {"iconRefreshStatus", [](QPainter &p) { curvedArrow(p, {2, 2, 12, 12}, 90, 300, ink::green, 2); }},
    {"iconRemoveFromSourceControl", [](QPainter &p) { sourceControlWith(p); badgeCross(p); }},
    {"iconShowDifferences", [](QPainter &p) { diffBars(p, {2, 0, 12, 16}); }},
    {"iconUndoCheckOut", [](QPainter &p) { sourceControlWith(p); disc(p, {12, 12}, 4.5, ink::white, Qt::transparent); curvedArrow(p, {9, 9, 6, 6}, 0, 200, ink::blue, 1.5); }},

    // Symbol browser.
    {"iconFields", [](QPainter &p) { box(p, {0, 2, 16, 12}, ink::paper); bar(p, {1, 3, 14, 3}, ink::lightBlue); bar(p, {5, 3, 1, 10}, ink::grey); bar(p, {10, 3, 1, 10}, ink::grey); bar(p, {1, 9, 14, 1}, ink::lightGrey); }},
    {"iconGroupBySection", [](QPainter &p) { memory(p, {0, 0, 9, 16}); folder(p, {7, 5, 9, 8}); }},
    {"iconGrouping", [](QPainter &p) { folder(p, {0, 0, 9, 7}); bar(p, {3, 7, 1, 7}, ink::grey); bar(p, {3, 10, 4, 1}, ink::grey); bar(p, {3, 14, 4, 1}, ink::grey); box(p, {7, 8, 5, 4}, ink::lightBlue, ink::blue); box(p, {7, 12, 5, 4}, ink::lightBlue, ink::blue); }},
    {"iconSymbolGroupByType", [](QPainter &p) { folder(p, {0, 1, 14, 12}); functionShape(p, {8, 8, 8, 8}); }},
    {"iconLocalRedSymbol", [](QPainter &p) { symbolShape(p, 3, true); }},
    {"iconLocalFunctionSymbol", [](QPainter &p) { symbolShape(p, 1, true); }},
    {"iconLocalOtherSymbol", [](QPainter &p) { symbolShape(p, 2, true); }},
    {"iconLocalDataSymbol", [](QPainter &p) { symbolShape(p, 0, true); }},
    {"iconRedSymbol", [](QPainter &p) { symbolShape(p, 3, false); }},
    {"iconFunctionSymbol", [](QPainter &p) { symbolShape(p, 1, false); }},
    {"iconOtherSymbol", [](QPainter &p) { symbolShape(p, 2, false); }},
    {"iconDataSymbol", [](QPainter &p) { symbolShape(p, 0, false); }},
    {"iconBlueSquare", [](QPainter &p) { box(p, {3, 3, 10, 10}, ink::blue, ink::blue.darker(150)); }},

    // Targets and ports.
    {"iconTargetConnect", [](QPainter &p) { plug(p, {0, 3, 16, 10}, true, ink::green); }},
    {"iconTargetDisconnect", [](QPainter &p) { plug(p, {0, 3, 16, 10}, false, ink::red); }},
    {"iconWigglerDisconnected", [](QPainter &p) { parallelPort(p, {0, 4, 16, 8}, ink::lightGrey); }},
    {"iconWigglerConnected", [](QPainter &p) { parallelPort(p, {0, 4, 16, 8}, ink::lightGreen); }},
    {"iconTargetReconnect", [](QPainter &p) { plug(p, {0, 0, 16, 9}, true, ink::green); badgeRefresh(p); }},
    {"iconTargetReset", [](QPainter &p) { chip(p, {0, 0, 13, 13}); badgeRefresh(p, ink::red); }},
    {"iconUSBDisconnected", [](QPainter &p) { usb(p, {2, 1, 12, 14}, ink::grey); }},
    {"iconUSBConnected", [](QPainter &p) { usb(p, {2, 1, 12, 14}, ink::green); }},
    {"iconConnectPort", [](QPainter &p) { serialPort(p, {0, 1, 14, 7}, ink::lightBlue); plug(p, {0, 9, 16, 7}, true, ink::green); }},
    {"iconDisconnectPort", [](QPainter &p) { serialPort(p, {0, 1, 14, 7}, ink::lightBlue); plug(p, {0, 9, 16, 7}, false, ink::red); }},

    // Tool windows.
    {"iconClipboardRingButton", [](QPainter &p) { clipboard(p, {0, 0, 11, 15}); ring(p, {12, 12}, 4, ink::blue, 1.5); }},
    {"iconNextTip", [](QPainter &p) { bulb(p, {0, 0, 9, 14}); badgeArrow(p, Dir::Right, ink::green); }},
    {"iconPreviousTip", [](QPainter &p) { bulb(p, {0, 0, 9, 14}); badgeArrow(p, Dir::Left, ink::green); }},
    {"iconCheckSyntax", [](QPainter &p) { page(p, {1, 0, 11, 15}); badgeCheck(p); }},
    {"iconNewFileComparison", [](QPainter &p) { diffBars(p, {0, 3, 8, 13}); diffBars(p, {6, 5, 8, 11}); badgeNew(p); }},
    {"iconBuildSteps", [](QPainter &p) { for (int i = 0; i < 3; ++i) { text(p, 0, 0.5 + i * 5.5, QString::number(i + 1), ink::blue); bar(p, {5, 2.0 + i * 5.5, 6, 2}, ink::outline); } badgeHammer(p); }},
    {"iconImportImage", [](QPainter &p) { chip(p, {5, 3, 11, 11}); blockArrow(p, {0, 5, 8, 7}, Dir::Right, ink::green); }},
    {"iconSourceBracesBlue", [](QPainter &p) { braces(p, {1, 1, 14, 14}, ink::blue); }},
    {"iconArray", [](QPainter &p) { text(p, 1, 3, "[]", ink::purple, 2); }},
    {"iconCharacter", [](QPainter &p) { midText(p, "'A'", ink::purple); }},
    {"iconRadixDecimal", [](QPainter &p) { midText(p, "10", ink::blue); }},
    {"iconRadixHex", [](QPainter &p) { midText(p, "0X", ink::blue); }},
    {"iconRadixBinary", [](QPainter &p) { midText(p, "01", ink::blue); }},
    {"iconRadixOctal", [](QPainter &p) { midText(p, "07", ink::blue); }},
    {"iconTargets", [](QPainter &p) { chip(p, {0, 0, 11, 11}); chip(p, {5, 5, 11, 11}); }},
    {"iconBookmarks", [](QPainter &p) { bookmarkBox(p, {0, 0, 11, 9}); bookmarkBox(p, {5, 7, 11, 9}); }},
    {"iconClipboardRing", [](QPainter &p) { clipboard(p, {2, 0, 12, 16}); }},
    {"iconDebugIOTerminal", [](QPainter &p) { terminal(p, {0, 1, 14, 12}); badgeBug(p); }},
    {"iconDereference", [](QPainter &p) { midText(p, "*P", ink::purple); }},
    {"iconPropertyDescription", [](QPainter &p) { box(p, {0, 1, 16, 14}, ink::paper); bar(p, {2, 3, 7, 2}, ink::blue); textLines(p, {2, 7, 12, 6}, 3); }},
    {"iconFavorites", [](QPainter &p) { star(p, {8, 8}, 7.5); }},
    {"iconFlatLog", [](QPainter &p) { window(p, {0, 1, 16, 14}); textLines(p, {2, 5, 12, 9}, 5); }},
    {"iconFullScreen", [](QPainter &p) { box(p, {0, 1, 16, 12}, ink::lightBlue, ink::outline); bar(p, {5, 13, 6, 2}, ink::grey); arrowsBoth(p, {3, 4}, {13, 10}, ink::blue); }},
    {"iconJavaScriptConsole", [](QPainter &p) { terminal(p, {0, 1, 16, 14}); text(p, 6, 7, "JS", ink::yellow); }},
    {"iconMemory1", [](QPainter &p) { memoryWith(p, "1"); }},
    {"iconMemory2", [](QPainter &p) { memoryWith(p, "2"); }},
    {"iconMemory3", [](QPainter &p) { memoryWith(p, "3"); }},
    {"iconMemory4", [](QPainter &p) { memoryWith(p, "4"); }},
    {"iconMemoryUsage", [](QPainter &p) { pie(p, {1, 1, 14, 14}); }},
    {"iconOutput", [](QPainter &p) { window(p, {0, 1, 16, 14}); textLines(p, {2, 6, 12, 8}, 4, ink::outline); }},
    {"iconProjectExplorer", [](QPainter &p) { project(p, {0, 0, 9, 7}); bar(p, {3, 7, 1, 8}, ink::grey); bar(p, {3, 10, 4, 1}, ink::grey); bar(p, {3, 14, 4, 1}, ink::grey); page(p, {8, 7, 6, 5}, false); page(p, {8, 11, 6, 5}, false); }},
    {"iconEditProperties", [](QPainter &p) { box(p, {0, 0, 13, 13}, ink::paper); for (int i = 0; i < 3; ++i) bar(p, {2, 2.0 + i * 3, 8, 1.5}, ink::text); pencil(p, {8, 15}, 8); }},
    {"iconPropertiesWindow", [](QPainter &p) { window(p, {0, 1, 16, 14}); for (int i = 0; i < 3; ++i) { bar(p, {2, 6.0 + i * 3, 4, 1.5}, ink::blue); bar(p, {7, 6.0 + i * 3, 7, 1.5}, ink::text); } }},
    {"iconSigned", [](QPainter &p) { bigText(p, "+", ink::blue); minus(p, {4, 13, 8, 1}, ink::blue, 2); }},
    {"iconSourceNavigator", [](QPainter &p) { braces(p, {0, 0, 12, 12}, ink::purple); badgeMagnifier(p); }},
    {"iconString", [](QPainter &p) { midText(p, "\"AB\"", ink::purple); }},
    {"iconSymbolBrowser", [](QPainter &p) { functionShape(p, {0, 0, 8, 8}); variableShape(p, {6, 0, 8, 8}); classShape(p, {0, 7, 8, 8}); badgeMagnifier(p); }},
    {"iconTerminalEmulator", [](QPainter &p) { terminal(p, {0, 1, 16, 14}); }},
    {"iconHierarchicalLog", [](QPainter &p) { window(p, {0, 1, 16, 14}); bar(p, {2, 5, 8, 1.5}, ink::outline); bar(p, {5, 8, 9, 1.5}, ink::text); bar(p, {5, 11, 7, 1.5}, ink::text); bar(p, {3, 6, 1, 6}, ink::grey); }},
    {"iconValue", [](QPainter &p) { midText(p, "=42", ink::blue); }},
    {"iconWebBrowser", [](QPainter &p) { globe(p, {8, 8}, 7.5); }},
    {"iconWidth16", [](QPainter &p) { midText(p, "16", ink::blue); bar(p, {1, 12, 14, 1}, ink::outline); }},
    {"iconWidth32", [](QPainter &p) { midText(p, "32", ink::blue); bar(p, {1, 12, 14, 1}, ink::outline); }},
    {"iconWidth8", [](QPainter &p) { midText(p, "8", ink::blue); bar(p, {4, 12, 8, 1}, ink::outline); }},

    // Web browser and help browser.
    {"iconBack", [](QPainter &p) { blockArrow(p, {1, 3, 14, 10}, Dir::Left, ink::blue); }},
    {"iconForward", [](QPainter &p) { blockArrow(p, {1, 3, 14, 10}, Dir::Right, ink::blue); }},
    {"iconHome", [](QPainter &p) { house(p, {1, 1, 14, 14}); }},
    {"iconNextTopic", [](QPainter &p) { page(p, {0, 0, 11, 15}); badgeArrow(p, Dir::Right, ink::blue); }},
    {"iconPreviousTopic", [](QPainter &p) { page(p, {5, 0, 11, 15}); blockArrow(p, {0, 10, 8, 6}, Dir::Left, ink::blue); }},
    {"iconRefresh", [](QPainter &p) { curvedArrow(p, {2, 2, 12, 12}, 90, 300, ink::blue, 2); }},
    {"iconLocateTopic", [](QPainter &p) { book(p, {0, 1, 11, 14}); ring(p, {12, 12}, 4, ink::red, 1.5); disc(p, {12, 12}, 1.5, ink::red, Qt::transparent); }},
    {"iconBrowserDecreaseTextSize", [](QPainter &p) { globe(p, {5, 5}, 5); centredText(p, {6, 5, 7, 11}, "A", ink::black, 1); badgeMinus(p); }},
    {"iconBrowserIncreaseTextSize", [](QPainter &p) { globe(p, {5, 5}, 5); centredText(p, {6, 5, 7, 11}, "A", ink::black, 1); badgePlus(p); }},

    // Windows and docking.
    {"iconWindowsGroupByType", [](QPainter &p) { folder(p, {0, 1, 13, 11}); window(p, {7, 7, 9, 8}); }},
    {"iconCascade", [](QPainter &p) { window(p, {0, 0, 10, 8}); window(p, {3, 4, 10, 8}); window(p, {6, 8, 10, 8}); }},
    {"iconCloseWindow", [](QPainter &p) { window(p, {0, 1, 14, 12}); badgeCross(p); }},
    {"iconCloseAllWindows", [](QPainter &p) { windowsPair(p); badgeCross(p); }},
    {"iconDockBottomLeft", [](QPainter &p) { dockAt(p, {1, 9, 5, 5}); }},
    {"iconDockBottom", [](QPainter &p) { dockAt(p, {1, 10, 14, 4}); }},
    {"iconDockBottomRight", [](QPainter &p) { dockAt(p, {10, 9, 5, 5}); }},
    {"iconDockMiddleLeft", [](QPainter &p) { dockAt(p, {1, 5, 5, 5}); }},
    {"iconDockMiddleRight", [](QPainter &p) { dockAt(p, {10, 5, 5, 5}); }},
    {"iconDockTopLeft", [](QPainter &p) { dockAt(p, {1, 2, 5, 5}); }},
    {"iconDockTopRight", [](QPainter &p) { dockAt(p, {10, 2, 5, 5}); }},
    {"iconNewHorizontalTabGroup", [](QPainter &p) { window(p, {0, 1, 16, 14}); bar(p, {1, 8, 14, 1}, ink::blue); badgeNew(p); }},
    {"iconNextWindow", [](QPainter &p) { window(p, {0, 0, 12, 11}); badgeArrow(p, Dir::Right, ink::green); }},
    {"iconPreviousWindow", [](QPainter &p) { window(p, {4, 0, 12, 11}); blockArrow(p, {0, 10, 8, 6}, Dir::Left, ink::green); }},
    {"iconTileHorizontally", [](QPainter &p) { window(p, {0, 0, 16, 8}); window(p, {0, 8, 16, 8}); }},
    {"iconTileVertically", [](QPainter &p) { window(p, {0, 1, 8, 14}); window(p, {8, 1, 8, 14}); }},
    {"iconWindows", [](QPainter &p) { windowsPair(p); }},

    // Margin and row marks, 13 × 13.
    {"iconBlankMark", [](QPainter &) {}},
    {"iconBreakpoint", [](QPainter &p) { breakpoint(p, {6.5, 6.5}, 6); }},
    {"iconBreakpointDisabled", [](QPainter &p) { breakpoint(p, {6.5, 6.5}, 6, false); }},
    {"iconBreakpointQuestion", [](QPainter &p) { breakpoint(p, {6.5, 6.5}, 6); text(p, 5, 4, "?", ink::white); }},
    {"iconCallerFrameBreakpoint", [](QPainter &p) { breakpoint(p, {6.5, 6.5}, 6); blockArrow(p, {1, 3, 11, 7}, Dir::Right, ink::green); }},
    {"iconCurrentFrameBreakpoint", [](QPainter &p) { breakpoint(p, {6.5, 6.5}, 6); blockArrow(p, {1, 3, 11, 7}, Dir::Right, ink::yellow); }},
    {"iconCallerFrameMark", [](QPainter &p) { blockArrow(p, {1, 3, 11, 7}, Dir::Right, ink::green); }},
    {"iconCurrentFrameMark", [](QPainter &p) { blockArrow(p, {1, 3, 11, 7}, Dir::Right, ink::yellow); }},

    // Build-log and find-result marks, 16 × 10.
    {"iconBlankLogMark", [](QPainter &) {}},
    {"iconLogError", [](QPainter &p) { disc(p, {8, 5}, 5, ink::red, ink::red.darker(150)); cross(p, {6, 3, 4, 4}, ink::white, 1.5); }},
    {"iconLogCross", [](QPainter &p) { cross(p, {4, 1, 8, 8}, ink::red, 2.5); }},
    {"iconLogRedDot", [](QPainter &p) { disc(p, {8, 5}, 3, ink::red, Qt::transparent); }},
    {"iconLogNote", [](QPainter &p) { infoSign(p, {3, 0, 10, 10}); }},
    {"iconLogRunningMark", [](QPainter &p) { play(p, {5, 1, 7, 8}, ink::blue); }},
    {"iconLogSuccess", [](QPainter &p) { check(p, {4, 1, 8, 8}, ink::green, 2); }},
    {"iconLogWarning", [](QPainter &p) { warningSign(p, {3, 0, 10, 10}); }},

    // New-file and new-project choices, drawn on the 16-unit grid and scaled.
    {"iconChipLarge", [](QPainter &p) { chip(p, {0, 0, 16, 16}); }},
    {"iconAssemblyFileLarge", [](QPainter &p) { fileWithText(p, "S", ink::green); }},
    {"iconCFileLarge", [](QPainter &p) { fileWithText(p, "C", ink::blue); }},
    {"iconHeaderFileLarge", [](QPainter &p) { fileWithText(p, "H", ink::purple); }},
    {"iconIncludeFileLarge", [](QPainter &p) { fileWithText(p, "I", ink::green); }},
    {"iconScriptFileLarge", [](QPainter &p) { fileWithText(p, "JS", ink::orange); }},
    {"iconTextFileLarge", [](QPainter &p) { textPage(p); }},
    {"iconFolderLarge", [](QPainter &p) { folder(p, {0, 2, 16, 13}); }},
    {"iconProjectTemplateLarge", [](QPainter &p) { project(p, {0, 2, 16, 13}); badgeNew(p); }},
    {"iconEmptySolutionLarge", [](QPainter &p) { solution(p, {0, 1, 16, 15}); }},
    {"iconCppFileLarge", [](QPainter &p) { fileWithText(p, "C+", ink::blue); }},

    // Dock-window header buttons.
    {"iconDockClose", [](QPainter &p) { dockButton(p, {8, 7}, QColor(77, 77, 77), 0); }},
    {"iconDockCloseActive", [](QPainter &p) { dockButton(p, {8, 7}, ink::white, 0); }},
    {"iconCollapse", [](QPainter &p) { dockButton(p, {7, 8}, QColor(77, 77, 77), 1); }},
    {"iconDockCollapseActive", [](QPainter &p) { dockButton(p, {7, 8}, ink::white, 1); }},
    {"iconExpand", [](QPainter &p) { dockButton(p, {7, 8}, QColor(77, 77, 77), 2); }},
    {"iconDockExpandActive", [](QPainter &p) { dockButton(p, {7, 8}, ink::white, 2); }},

    // Others, at their own sizes.
    {"iconSplashPicture", [](QPainter &p) { splash(p); }},
    {"iconTipBulb", [](QPainter &p) { bulb(p, {1, 2, 21, 37}); line(p, {11.5, 0}, {11.5, 1.5}, ink::yellow, 1); }},
    {"iconCyanMarker", [](QPainter &p) { bookmarkBox(p, {1, 1, 18, 18}); }},
    {"iconPrinter", [](QPainter &p) { printer(p, {0, 0, 20, 16}); }},
    {"iconEnvelope", [](QPainter &p) { box(p, {0, 1, 17, 13}, ink::lightYellow, ink::brown); line(p, {0.5, 1.5}, {8.5, 8.5}, ink::brown); line(p, {16.5, 1.5}, {8.5, 8.5}, ink::brown); }},
    {"iconPaper", [](QPainter &p) { page(p, {3, 0, 11, 15}, false); }},
    {"iconDevice", [](QPainter &p) { chip(p, {0, 0, 16, 16}); bar(p, {0, 16, 16, 1}, ink::grey); }},
    {"iconHelpHeader", [](QPainter &p) { infoSign(p, {0, 0, 14, 14}, "?", ink::blue); }},
    {"iconCurrentLineArrow", [](QPainter &p) { blockArrow(p, {0, 0, 10, 11}, Dir::Right, ink::yellow); }},
    {"iconLinkOverlay", [](QPainter &p) { box(p, {0, 0, 7, 7}, ink::paper); arrow(p, {1.5, 5.5}, {5.5, 1.5}, ink::blue, 1, 1.5); }},
    {"iconTreeClosedArrow", [](QPainter &p) { polygon(p, {QPointF(1, 1), QPointF(5, 4.5), QPointF(1, 8)}, ink::outline, Qt::transparent); }},
    {"iconTreeOpenArrow", [](QPainter &p) { polygon(p, {QPointF(0.5, 2.5), QPointF(5.5, 2.5), QPointF(3, 7)}, ink::outline, Qt::transparent); }},
};

} // namespace

// Gives access to the table without copying it. The length is counted from the array itself, so a
// new entry needs no change here. The count pointer is written without a test, so it must not be
// null.
const IconRecipe *iconRecipes(int *count)
{
    *count = int(std::size(recipes));
    // The table has static storage: the pointer stays valid for as long as the program runs, and
    // the caller must not free it. Valid indexes run from 0 to the count minus 1.
    return recipes;
}

// Tells whether a picture of this size is drawn in units of a 16 by 16 grid that have to be
// stretched to fill it. For other sizes one unit is one pixel.
bool iconPaintsOnGrid(QSize size)
{
    // Both dimensions are compared exactly. A 16 by 16 picture gives false, as its units are
    // pixels already and a factor of 1 would change nothing; marks of 13 by 13 or 16 by 10 give
    // false because their entries use pixel coordinates. An entry drawn on the grid for a further
    // size, say 64 by 64, would fill only the upper left 16 by 16 pixels unless that size were
    // added here.
    return size == QSize(32, 32) || size == QSize(26, 32);
}

// Runs one entry on a fresh image and returns the result. Image and painter are made anew for each
// call, so a pen, a brush or a transformation left behind by one entry cannot reach the next.
QImage paintIcon(const IconRecipe &recipe, QSize size)
{
    // The format has an alpha channel, which the transparent background and the soft edges need.
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage has undefined contents. Without this fill, pixels the entry does not touch
    // would show leftovers from memory, and the empty entries would not be transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    // Smooths slanted and round shapes. Rectangles filled at whole units stay sharp as long as a
    // unit is a whole number of pixels; this holds for unscaled pictures and for 32 by 32.
    p.setRenderHint(QPainter::Antialiasing);
    if (iconPaintsOnGrid(size))
        p.scale(size.width() / 16.0, size.height() / 16.0);
    // The entry works in the coordinates set up above and does not learn the image's size. A 32 by
    // 32 picture gets a factor of 2 on both axes; a 26 by 32 one gets 26 / 16 = 1.625 across and 2
    // down, so its shapes come out narrower than they are high.
    recipe.paint(p);
    // Finishes painting before the image is handed over. The painter is declared after the image
    // and would otherwise still be active on it while the return value is made.
    p.end();
    return image;
}
