// The actions of the definition steps after the view windows, held against a compact list of what
// their commands are specified with (menu text, text, keys, picture, kind, group); the census of the
// whole table; and every key and chord of the table reaching exactly one action.

#include "foundation/ProductIdentity.h"
#include "ide/actions/ActionBuild.h"
#include "ide/actions/Actions.h"
#include "ui/settings/tests/SettingsFixture.h"
#include "ui/settings/widgets/PropertyAction.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/WindowHost.h"

#include <QActionGroup>
#include <QApplication>
#include <QHash>
#include <QMainWindow>
#include <QMap>
#include <QSet>
#include <QShortcut>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// icon: "-" made without a picture, "empty" the picture form with an empty picture, "own" a picture
// no other action of the table shows, any other word a picture the actions of that word share.
// kind: I picture form, N form without picture, G with an application-wide key, D and d deferred
// with and without picture, P bound to a setting; a trailing t is the toggle flag. text: nullptr
// when it is the menu text without "&", "%1" and a trailing "...".
struct LaterRow
{
    const char *name;
    const char *menu;
    const char *text;
    const char *key;
    const char *second;
    const char *icon;
    const char *kind;
    const char *group;
};

const LaterRow laterRows[] = {
    // defineNewItemActions
    {"ProjectAddNewFileToSelection", "Add Ne&w File...", nullptr, "-", "-", "new-file", "I", ""},
    {"ProjectAddNewFile", "Add &New File...", nullptr, "Ctrl+N", "-", "new-file", "I", ""},
    {"FileNewFile", "New &File...", nullptr, "-", "-", "new-file", "I", ""},
    // defineProjectElementActions
    {"SolutionDelete", "De&lete%1", nullptr, "-", "-", "delete", "I", ""},
    {"ProjectAddLinkToSolution", "Add E&xisting Project...", "Add Existing Project...", "Ctrl+Shift+D", "-", "own", "I", ""},
    {"ProjectAddExistingFileToSelection", "Add Existin&g File...", nullptr, "-", "-", "existing-file", "I", ""},
    {"ProjectAddExistingItem", "Add Existin&g File...", nullptr, "Ctrl+D", "-", "existing-file", "I", ""},
    {"ProjectNewBlankSolution", "New Blan&k Solution...", nullptr, "Ctrl+K, Ctrl+Shift+N", "-", "own", "I", ""},
    {"FileNewProject", "New Pro&ject...", nullptr, "-", "-", "new-project", "I", ""},
    {"ProjectAddNewProject", "Add New &Project...", nullptr, "Ctrl+Shift+N", "-", "new-project", "I", ""},
    {"ProjectLoadAndInstall", "Reload and Install Solution", nullptr, "F8", "-", "own", "I", ""},
    {"ProjectNewFolder", "New &Folder...", nullptr, "-", "-", "own", "I", ""},
    {"ProjectMoveTop", "Move to &Top", nullptr, "-", "-", "own", "I", ""},
    {"ProjectMoveBottom", "Move to &Bottom", nullptr, "-", "-", "own", "I", ""},
    {"ProjectMoveUp", "Move &Up", nullptr, "-", "-", "own", "I", ""},
    {"ProjectMoveDown", "Move &Down", nullptr, "-", "-", "own", "I", ""},
    // defineBuildActions
    {"BuildBuildSolution", "B&uild Solution%1", nullptr, "Shift+F7", "-", "own", "D", ""},
    {"BuildRebuildSolution", "R&ebuild Solution%1", nullptr, "Alt+Shift+F7", "-", "-", "d", ""},
    {"BuildCleanSolution", "Clea&n Solution%1", "Clean", "-", "-", "empty", "D", ""},
    {"BuildBatchBuildSolution", "Batch B&uild Solution", nullptr, "-", "-", "empty", "D", ""},
    {"BuildBatchRebuildSolution", "Batch R&ebuild Solution", nullptr, "-", "-", "empty", "D", ""},
    {"BuildBatchCleanSolution", "Batch Clea&n Solution", nullptr, "-", "-", "empty", "D", ""},
    {"ExportBatchBuildSolution", "E&xport Batch Build Solution", nullptr, "-", "-", "empty", "D", ""},
    {"BuildBuildProject", "&Build%1", "Build Active Project", "F7", "-", "own", "D", ""},
    {"BuildRebuildProject", "&Rebuild%1", "Rebuild Active Project", "Alt+F7", "-", "-", "d", ""},
    {"BuildCleanProject", "&Clean%1", "Clean Active Project", "-", "-", "empty", "D", ""},
    {"BuildBatchBuildProject", "Batch &Build%1", "Batch Build Active Project", "-", "-", "empty", "D", ""},
    {"BuildBatchRebuildProject", "Batch &Rebuild%1", "Batch &Rebuild Active Project", "-", "-", "empty", "D", ""},
    {"BuildBatchCleanProject", "Batch &Clean%1", "Batch Clean Project", "-", "-", "empty", "D", ""},
    {"ExportBatchBuildProject", "E&xport Batch Build%1", "Export Batch Build Active Project", "-", "-", "empty", "D", ""},
    {"BuildCompile", "Co&mpile%1", nullptr, "Ctrl+F7", "-", "compile", "D", ""},
    {"BuildLink", "Lin&k", nullptr, "-", "-", "compile", "D", ""},
    {"BuildBuildSelection", "Build", nullptr, "-", "-", "empty", "D", ""},
    {"BuildRebuildSelectionOnly", "Rebuild", nullptr, "-", "-", "empty", "D", ""},
    {"BuildCleanSelection", "Clean", nullptr, "-", "-", "empty", "D", ""},
    {"ExportBuildSelectionOnly", "E&xport Build", nullptr, "-", "-", "empty", "D", ""},
    {"BatchBuildBuildSelection", "Batch Build", nullptr, "-", "-", "empty", "D", ""},
    {"BatchBuildRebuildSelectionOnly", "Batch Rebuild", nullptr, "-", "-", "empty", "D", ""},
    {"BatchBuildCleanSelection", "Batch Clean", nullptr, "-", "-", "empty", "D", ""},
    {"BatchExportBuildSelection", "Batch Export Build", nullptr, "-", "-", "empty", "D", ""},
    {"BuildBuildSelectionOnly", "Build (selection only)", nullptr, "-", "-", "empty", "D", ""},
    {"BuildRebuildSelectionOnly", "Rebuild (selection only)", nullptr, "-", "-", "empty", "D", ""},
    {"BuildCleanSelectionOnly", "Clean (selection only)", nullptr, "-", "-", "empty", "D", ""},
    {"ExportBuildSelectionOnly", "E&xport Build (selection only)", nullptr, "-", "-", "empty", "D", ""},
    {"BuildCancelBuild", "Cance&l Build", nullptr, "Shift+Pause", "-", "own", "I", ""},
    {"BuildAndDebug", "Build and &Debug", "Build And Debug", "Ctrl+T, F5", "-", "own", "I", ""},
    {"BuildAndRun", "Bu&ild and Run", "Build And Run", "Ctrl+T, Ctrl+F5", "-", "own", "I", ""},
    {"BuildShowCommandLinesOn", "Echo Build Command Lines", nullptr, "-", "-", "-", "P", ""},
    {"BuildAutoBuildBeforeDebug", "Automatically Build Before Debug", nullptr, "-", "-", "-", "P", ""},
    // defineLocateActions
    {"EditLocateNext", "Ne&xt Location", nullptr, "F4", "-", "own", "I", ""},
    {"EditLocatePrev", "Pre&vious Location", nullptr, "Shift+F4", "-", "own", "I", ""},
    // defineProjectSettingsActions
    {"ProjectDependencies", "&Dependencies...", "Project Dependencies", "-", "-", "own", "I", ""},
    {"ProjectBuildOrder", "Build &Order...", "Project Build Order", "-", "-", "own", "I", ""},
    {"ProjectConfigurations", "Build &Configurations...", nullptr, "-", "-", "configurations", "I", ""},
    {"ProjectSetActiveProject", "Set as Acti&ve Project", "Set Active Project", "-", "-", "-", "N", ""},
    {"ViewProjectMacros", "&Macros...", nullptr, "-", "-", "-", "N", ""},
    {"ViewBatchBuildConfigurations", "Con&figurations...", "Batch Build Configurations", "-", "-", "configurations", "I", ""},
    // defineRecentListActions
    {"ClearRecentFilesList", "&Clear Recent Files List", nullptr, "-", "-", "-", "N", ""},
    {"ClearRecentProjectsList", "&Clear Recent Projects List", nullptr, "-", "-", "-", "N", ""},
    // defineToolActions
    {"ToolDisassemble", "Di&sassemble%1", nullptr, "Ctrl+K, Ctrl+V", "-", "own", "I", ""},
    {"ToolCheckSyntax", "Check S&yntax", nullptr, "Ctrl+Q, Ctrl+Q", "-", "own", "I", ""},
    {"ToolImportImage", "&Import Image...", nullptr, "-", "-", "own", "I", ""},
    {"ToolOptions", "&Options...", nullptr, "Alt+,", "-", "-", "N", ""},
    {"ToolConfigure", "E&xternal Tools...", nullptr, "-", "-", "-", "N", ""},
    // defineCompareActions
    {"NewFileComparison", "New File &Comparison", nullptr, "Ctrl+T, F", "-", "own", "I", ""},
    {"CompareRedo", "&Redo Comparison", nullptr, "-", "-", "own", "I", ""},
    {"CompareNextDifference", "&Next Difference", nullptr, "Alt+Down", "-", "own", "I", ""},
    {"ComparePreviousDifference", "&Previous Difference", nullptr, "Alt+Up", "-", "own", "I", ""},
    {"CompareSideBySide", "&Side By Side", nullptr, "-", "-", "own", "I", ""},
    {"CompareAboveAndBelow", "&Above and Below", "Above And Below", "-", "-", "own", "I", ""},
    {"CompareSwapFiles", "S&wap Files", nullptr, "-", "-", "own", "I", ""},
    // defineHelpActions
    {"HelpF1Help", "{productShortName} &Help", "Help", "F1", "-", "own", "I", ""},
    {"HelpContents", "&Contents", nullptr, "Alt+F1, C", "-", "own", "I", ""},
    {"HelpIndex", "&Index", nullptr, "Alt+F1, I", "-", "own", "I", ""},
    {"HelpSearch", "&Search", nullptr, "Alt+F1, S", "Search", "own", "G", ""},
    {"HelpAbout", "&About {productShortName}", "About", "-", "-", "own", "I", ""},
    {"HelpWhatsThis", "&What's This\?", nullptr, "Shift+F1", "-", "own", "I", ""},
    {"HelpFAQ", "F&requently Asked Questions", nullptr, "-", "-", "-", "N", ""},
    {"HelpSupport", "Technical S&upport", nullptr, "-", "-", "-", "N", ""},
    {"HelpTipOfTheDay", "&Tip of the Day", nullptr, "-", "-", "own", "I", ""},
    {"HelpKeyboardMap", "&Keyboard Map", nullptr, "Alt+F1, M", "-", "own", "I", ""},
    {"HelpSyncContents", "&Locate Topic", nullptr, "-", "-", "own", "I", ""},
    {"HelpPrevTopic", "&Previous Topic", nullptr, "Ctrl+Alt+Up", "-", "own", "I", ""},
    {"HelpNextTopic", "&Next Topic", nullptr, "Ctrl+Alt+Down", "-", "own", "I", ""},
    {"HelpReload", "R&eload Contents", nullptr, "-", "-", "-", "N", ""},
    // defineWebBrowserActions
    {"WebBrowserForward", "&Forward", nullptr, "Ctrl+Alt+Right", "Forward", "own", "G", ""},
    {"WebBrowserBack", "&Back", nullptr, "Ctrl+Alt+Left", "Back", "own", "G", ""},
    {"WebBrowserHome", "H&ome", nullptr, "Ctrl+Alt+Home", "Home Page", "own", "G", ""},
    {"WebBrowserOpenExternal", "Open in E&xternal Browser", "External Browser", "-", "-", "empty", "I", ""},
    {"WebBrowserIncreaseTextSize", "Increase Text Size", nullptr, "-", "-", "own", "I", ""},
    {"WebBrowserDecreaseTextSize", "Decrease Text Size", nullptr, "-", "-", "own", "I", ""},
    {"WebBrowserLargestTextSize", "Lar&gest", nullptr, "-", "-", "-", "Nt", "web"},
    {"WebBrowserLargerTextSize", "&Larger", nullptr, "-", "-", "-", "Nt", "web"},
    {"WebBrowserMediumTextSize", "&Medium", nullptr, "-", "-", "-", "Nt", "web"},
    {"WebBrowserSmallerTextSize", "&Smaller", nullptr, "-", "-", "-", "Nt", "web"},
    {"WebBrowserSmallestTextSize", "Smalles&t", nullptr, "-", "-", "-", "Nt", "web"},
    // defineSourceNavigatorActions
    {"SourceBrowserForward", "Navigate &Forward", nullptr, "Alt+Right", "-", "own", "I", ""},
    {"SourceBrowserBack", "Navigate &Back", nullptr, "Alt+Left", "-", "own", "I", ""},
    {"SourceBrowserDropMarker", "Drop &Navigation Marker", nullptr, "Ctrl+,", "-", "-", "N", ""},
    // defineStatusBarActions
    {"ToggleTargetDeviceStatus", "&Target Device Status", nullptr, "-", "-", "-", "Nt", ""},
    {"ToggleBuildStatus", "&Build Status", nullptr, "-", "-", "-", "Nt", ""},
    {"ToggleInsertOverwriteStatus", "&Insert/Overwrite Status", nullptr, "-", "-", "-", "Nt", ""},
    {"ToggleReadOnlyStatus", "&Read Only Status", nullptr, "-", "-", "-", "Nt", ""},
    {"ToggleCaretPositionStatus", "&Caret Position", nullptr, "-", "-", "-", "Nt", ""},
    {"ToggleCapsLockStatus", "C&aps Lock", nullptr, "-", "-", "-", "Nt", ""},
    {"ToggleNumLockStatus", "&Num Lock", nullptr, "-", "-", "-", "Nt", ""},
    {"ToggleScrollLockStatus", "&Scroll Lock", nullptr, "-", "-", "-", "Nt", ""},
    {"ToggleTimeStatus", "Ti&me", nullptr, "-", "-", "-", "Nt", ""},
    {"ToggleStatusBarSizeGrip", "Size &Grip", nullptr, "-", "-", "-", "Nt", ""},
    {"ToggleStatusBarFramePane", "Frame &Panes", nullptr, "-", "-", "-", "Nt", ""},
    {"ToggleStatusBar", "Status &Bar", nullptr, "-", "-", "-", "Nt", ""},
    {"HideStatusBar", "Hide Status &Bar", nullptr, "-", "-", "-", "N", ""},
    {"ShowStatusBar", "S&how Status Bar", nullptr, "-", "-", "-", "N", ""},
    // defineBookmarkActions
    {"BookmarkToggle", "&Toggle Bookmark", nullptr, "Ctrl+F2", "-", "own", "I", ""},
    {"BookmarkNext", "&Next Bookmark", nullptr, "Alt+F2", "-", "bookmark-next", "I", ""},
    {"BookmarkPrev", "&Previous Bookmark", nullptr, "Alt+Shift+F2", "-", "bookmark-prev", "I", ""},
    {"BookmarkFirst", "&First Bookmark", nullptr, "Ctrl+Q, Alt+F2", "-", "-", "N", ""},
    {"BookmarkLast", "&Last Bookmark", nullptr, "Ctrl+Q, Alt+Shift+F2", "-", "-", "N", ""},
    {"BookmarkClearAll", "&Clear All Bookmarks", nullptr, "Ctrl+K, Alt+F2", "-", "bookmark-clear", "I", ""},
    {"BookmarkNextInDocument", "&Next Bookmark In Document", nullptr, "F2", "-", "bookmark-next", "I", ""},
    {"BookmarkPrevInDocument", "&Previous Bookmark In Document", nullptr, "Shift+F2", "-", "bookmark-prev", "I", ""},
    {"BookmarkFirstInDocument", "&First Bookmark In Document", nullptr, "Ctrl+Q, F2", "-", "-", "N", ""},
    {"BookmarkLastInDocument", "&Last Bookmark In Document", nullptr, "Ctrl+Q, Shift+F2", "-", "-", "N", ""},
    {"BookmarkClearAllInDocument", "&Clear All Bookmarks In Document", nullptr, "Ctrl+K, F2", "-", "bookmark-clear", "I", ""},
    {"BookmarkClear", "Clear Bookmark", nullptr, "Ctrl+K, 0", "-", "-", "N", ""},
    {"BookmarkSet1", "Set Bookmark &1", nullptr, "Ctrl+K, 1", "-", "bookmark-1", "I", ""},
    {"BookmarkSet2", "Set Bookmark &2", nullptr, "Ctrl+K, 2", "-", "bookmark-2", "I", ""},
    {"BookmarkSet3", "Set Bookmark &3", nullptr, "Ctrl+K, 3", "-", "bookmark-3", "I", ""},
    {"BookmarkSet4", "Set Bookmark &4", nullptr, "Ctrl+K, 4", "-", "bookmark-4", "I", ""},
    {"BookmarkSet5", "Set Bookmark &5", nullptr, "Ctrl+K, 5", "-", "bookmark-5", "I", ""},
    {"BookmarkSet6", "Set Bookmark &6", nullptr, "Ctrl+K, 6", "-", "bookmark-6", "I", ""},
    {"BookmarkSet7", "Set Bookmark &7", nullptr, "Ctrl+K, 7", "-", "bookmark-7", "I", ""},
    {"BookmarkSet8", "Set Bookmark &8", nullptr, "Ctrl+K, 8", "-", "bookmark-8", "I", ""},
    {"BookmarkSet9", "Set Bookmark &9", nullptr, "Ctrl+K, 9", "-", "bookmark-9", "I", ""},
    {"BookmarkGoTo1", "Go To Bookmark &1", nullptr, "Ctrl+Q, 1", "-", "bookmark-1", "I", ""},
    {"BookmarkGoTo2", "Go To Bookmark &2", nullptr, "Ctrl+Q, 2", "-", "bookmark-2", "I", ""},
    {"BookmarkGoTo3", "Go To Bookmark &3", nullptr, "Ctrl+Q, 3", "-", "bookmark-3", "I", ""},
    {"BookmarkGoTo4", "Go To Bookmark &4", nullptr, "Ctrl+Q, 4", "-", "bookmark-4", "I", ""},
    {"BookmarkGoTo5", "Go To Bookmark &5", nullptr, "Ctrl+Q, 5", "-", "bookmark-5", "I", ""},
    {"BookmarkGoTo6", "Go To Bookmark &6", nullptr, "Ctrl+Q, 6", "-", "bookmark-6", "I", ""},
    {"BookmarkGoTo7", "Go To Bookmark &7", nullptr, "Ctrl+Q, 7", "-", "bookmark-7", "I", ""},
    {"BookmarkGoTo8", "Go To Bookmark &8", nullptr, "Ctrl+Q, 8", "-", "bookmark-8", "I", ""},
    {"BookmarkGoTo9", "Go To Bookmark &9", nullptr, "Ctrl+Q, 9", "-", "bookmark-9", "I", ""},
    // defineTextSizeActions
    {"EditIncreaseTextSize", "Increase Text Size", nullptr, "-", "-", "own", "I", ""},
    {"EditDecreaseTextSize", "Decrease Text Size", nullptr, "-", "-", "own", "I", ""},
    // defineWorkspaceModeActions
    {"ViewTabbedWorkspace", "Ta&bbed Document Workspace", nullptr, "-", "-", "-", "Nt", "workspace"},
    {"ViewSingleWorkspace", "&Single Document Workspace", nullptr, "-", "-", "-", "Nt", "workspace"},
    {"ViewMDIWorkspace", "&Multiple Document Workspace", nullptr, "-", "-", "-", "Nt", "workspace"},
    // defineScriptActions
    {"ScriptRun", "R&un Script", nullptr, "Ctrl+F6", "-", "own", "I", ""},
    {"JavaScriptStopScript", "&Stop JavaScript", nullptr, "-", "-", "own", "I", ""},
    // defineWindowActions
    {"WindowNext", "Ne&xt", "Activate Next Window", "Ctrl+Tab", "-", "own", "I", ""},
    {"WindowPrev", "Pre&vious", "Activate Previous Window", "Ctrl+Shift+Tab", "-", "own", "I", ""},
    {"WindowTileHorizontally", "Tile Hor&izontally", nullptr, "-", "-", "own", "I", ""},
    {"WindowTileVertically", "&Tile Vertically", nullptr, "-", "-", "own", "I", ""},
    {"WindowCascade", "&Cascade", nullptr, "-", "-", "own", "I", ""},
    {"WindowNextTabGroup", "Next Tab Group", "Activate Next Tab Group", "-", "-", "-", "N", ""},
    {"WindowPrevTabGroup", "Previous Tab Group", "Activate Previous Tab Group", "-", "-", "-", "N", ""},
    {"WindowClose", "Cl&ose", "Close Window", "-", "-", "own", "I", ""},
    {"WindowCloseAll", "Close Al&l", "Close All Windows", "Ctrl+Shift+F4", "-", "own", "I", ""},
    {"WindowCloseAllUnedited", "Close All &Unedited Documents", nullptr, "Ctrl+K, Ctrl+F4", "-", "-", "N", ""},
    {"WindowCloseOtherWindows", "Close All But This", nullptr, "Ctrl+K, F4", "-", "-", "N", ""},
    {"WindowWindows", "&Windows...", nullptr, "Ctrl+Alt+R", "-", "own", "I", ""},
    {"WindowNewHorizontalTabGroup", "New Hori&zontal Tab Group", nullptr, "-", "-", "own", "I", ""},
    {"WindowDockTopLeft", "Top &Left", "Dock Top Left", "-", "-", "own", "I", ""},
    {"WindowDockTopRight", "Top &Right", "Dock Top Right", "-", "-", "own", "I", ""},
    {"WindowDockMiddleLeft", "M&iddle Left", "Dock Middle Left", "-", "-", "own", "I", ""},
    {"WindowDockMiddleRight", "Mi&ddle Right", "Dock Middle Right", "-", "-", "own", "I", ""},
    {"WindowDockBottomLeft", "B&ottom Left", "Dock Bottom Left", "-", "-", "own", "I", ""},
    {"WindowDockBottomRight", "Bo&ttom Right", "Dock Bottom Right", "-", "-", "own", "I", ""},
    {"WindowDockBottom", "&Bottom", "Dock Bottom", "-", "-", "own", "I", ""},
    {"WindowDockHide", "&Hide%1", nullptr, "-", "-", "-", "N", ""},
    {"WindowCollapse", "&Collapse", nullptr, "Shift+Esc", "-", "-", "N", ""},
    {"CustomiseWorkspaceLayout", "Customi&ze Workspace Layout...", "Customize Workspace Layout...", "-", "-", "empty", "I", ""},
    // defineDebugActions
    {"DebugStartActive", "St&art Debugging", nullptr, "Alt+F5", "-", "start", "I", ""},
    {"DebugStepIntoActive", "Step I&nto Debugging", nullptr, "Ctrl+Shift+F11", "-", "step-into", "I", ""},
    {"DebugResetActive", "&Reset And Debug", nullptr, "Ctrl+Alt+F5", "-", "reset", "I", ""},
    {"DebugAttachActive", "Attach &Debugger", nullptr, "Ctrl+T, H", "-", "attach", "I", ""},
    {"DebugExecuteActive", "Start Without Debugging", nullptr, "Ctrl+F5", "-", "execute", "I", ""},
    {"DebugVerifyActive", "&Verify", "Verify Download", "Ctrl+T, V", "-", "verify", "I", ""},
    {"DebugStart", "St&art Debugging", nullptr, "-", "-", "start", "I", ""},
    {"DebugStepIntoSelected", "Step Into Debugging", nullptr, "-", "-", "step-into", "I", ""},
    {"DebugReset", "&Reset And Debug", nullptr, "-", "-", "reset", "I", ""},
    {"DebugAttach", "Attach &Debugger", nullptr, "-", "-", "attach", "I", ""},
    {"DebugExecute", "Start Without Debugging", nullptr, "-", "-", "execute", "I", ""},
    {"DebugVerify", "&Verify", "Verify Download", "-", "-", "verify", "I", ""},
    {"DebugGo", "&Go", "Continue Execution", "F5", "-", "own", "I", ""},
    {"DebugRestart", "&Restart", "Restart Debugging", "Ctrl+Shift+F5", "-", "own", "I", ""},
    {"DebugBreak", "Brea&k", "Break Execution", "Ctrl+.", "-", "own", "I", ""},
    {"DebugStop", "&Stop", "Stop Debugging", "Shift+F5", "-", "own", "I", ""},
    {"DebugStepInto", "Step &Into", nullptr, "F11", "Ctrl+T, I", "step-into", "G", ""},
    {"DebugStepOver", "Step &Over", nullptr, "F10", "Ctrl+T, O", "own", "G", ""},
    {"DebugStepOut", "Step O&ut", nullptr, "Shift+F11", "Ctrl+T, U", "own", "G", ""},
    {"DebugAutoStep", "Au&to Step", nullptr, "Alt+F11", "Ctrl+T, A", "own", "Gt", ""},
    {"DebugRunToCursor", "&Run To Cursor", nullptr, "Ctrl+F10", "Ctrl+T, =", "own", "G", ""},
    {"DebugShowNextStatement", "S&how Next Statement", nullptr, "Alt+*", "Ctrl+T, \?", "own", "G", ""},
    {"DebugFrameUp", "Frame &Up", "Up One Stack Frame", "Ctrl+T, Up", "-", "own", "I", ""},
    {"DebugFrameDown", "Frame &Down", "Down One Stack Frame", "Ctrl+T, Down", "-", "own", "I", ""},
    {"ShowCallsWindow", "&Call Stack", nullptr, "Ctrl+Alt+S", "-", "own", "I", ""},
    {"ShowLocalsWindow", "&Locals", nullptr, "Ctrl+Alt+L", "-", "own", "I", ""},
    {"ShowGlobalsWindow", "&Globals", nullptr, "Ctrl+Alt+G", "-", "own", "I", ""},
    {"ShowAutosWindow", "&Autos", nullptr, "Ctrl+Alt+A", "-", "own", "I", ""},
    {"ShowRegister1Window", "Registers &1", nullptr, "Ctrl+T, R, 1", "-", "own", "I", ""},
    {"ShowRegister2Window", "Registers &2", nullptr, "Ctrl+T, R, 2", "-", "own", "I", ""},
    {"ShowRegister3Window", "Registers &3", nullptr, "Ctrl+T, R, 3", "-", "own", "I", ""},
    {"ShowRegister4Window", "Registers &4", nullptr, "Ctrl+T, R, 4", "-", "own", "I", ""},
    {"ShowThreadsWindow", "T&hreads", nullptr, "-", "-", "own", "I", ""},
    {"ShowWatch1Window", "Watch &1", nullptr, "Ctrl+T, W, 1", "-", "own", "I", ""},
    {"ShowWatch2Window", "Watch &2", nullptr, "Ctrl+T, W, 2", "-", "own", "I", ""},
    {"ShowWatch3Window", "Watch &3", nullptr, "Ctrl+T, W, 3", "-", "own", "I", ""},
    {"ShowWatch4Window", "Watch &4", nullptr, "Ctrl+T, W, 4", "-", "own", "I", ""},
    {"ShowMemory1Window", "Memory &1", nullptr, "Ctrl+T, M, 1", "-", "own", "I", ""},
    {"ShowMemory2Window", "Memory &2", nullptr, "Ctrl+T, M, 2", "-", "own", "I", ""},
    {"ShowMemory3Window", "Memory &3", nullptr, "Ctrl+T, M, 3", "-", "own", "I", ""},
    {"ShowMemory4Window", "Memory &4", nullptr, "Ctrl+T, M, 4", "-", "own", "I", ""},
    {"DebugEditFileSearchPaths", "Search &Paths...", nullptr, "-", "-", "empty", "I", ""},
    {"DebugSetNextStatement", "Set Ne&xt Statement", nullptr, "Shift+F10", "Ctrl+T, .", "own", "G", ""},
    {"DebugWatchClearAll", "Clear &All Watches", nullptr, "-", "-", "own", "I", ""},
    {"DebugAddToWatch", "Add%1 to &Watch", nullptr, "Ctrl+T, Ctrl+W", "-", "own", "I", ""},
    {"DebugRemoveFromWatch", "R&emove%1 from Watch", nullptr, "-", "-", "own", "I", ""},
    {"DebugQuickWatch", "&Quick Watch%1", nullptr, "Shift+F9", "-", "own", "I", ""},
    {"DebugSourceMode", "&Source Mode", nullptr, "Ctrl+T, S", "-", "own", "It", "debug"},
    {"DebugInterleavedMode", "&Interleaved Mode", nullptr, "Ctrl+T, I", "-", "own", "It", "debug"},
    {"DebugAssemblyMode", "&Assembly Mode", nullptr, "Ctrl+T, A", "-", "own", "It", "debug"},
    {"DebugToggleMode", "&Toggle Debug Mode", nullptr, "Ctrl+F11", "-", "-", "N", ""},
    {"DebugLocate", "&Locate...", nullptr, "-", "-", "-", "N", ""},
    {"DebugLocateMemory", "Locate Memor&y", nullptr, "Ctrl+T, Y", "-", "own", "I", ""},
    {"DebugLocateDisassembly", "Locate Disassembly", nullptr, "-", "-", "-", "N", ""},
    {"DebugSetToZero", "Set To Zero (&0)", "Set To Zero", "-", "-", "own", "I", ""},
    {"DebugSetToOne", "Set To One (&1)", "Set To One", "-", "-", "own", "I", ""},
    {"DebugIncrement", "I&ncrement", nullptr, "-", "-", "own", "I", ""},
    {"DebugDecrement", "D&ecrement", nullptr, "-", "-", "own", "I", ""},
    {"DebugNegate", "Ne&gate", nullptr, "-", "-", "own", "I", ""},
    {"DebugInvert", "In&vert", nullptr, "-", "-", "own", "I", ""},
    // defineBreakpointActions
    {"BreakpointDelete", "Delete Breakpoint", nullptr, "Ctrl+T, 0", "-", "own", "I", ""},
    {"BreakpointDeleteAll", "Clear &All Breakpoints", nullptr, "Ctrl+Shift+F9", "-", "own", "I", ""},
    {"BreakpointDisableAll", "&Disable All Breakpoints", nullptr, "-", "-", "disable", "I", ""},
    {"BreakpointEnableAll", "&Enable All Breakpoints", nullptr, "-", "-", "enable", "I", ""},
    {"BreakpointToggle", "Toggle &Breakpoint", nullptr, "F9", "-", "own", "I", ""},
    {"BreakpointToggleEnable", "Enable/Disable Breakpoint", nullptr, "Ctrl+F9", "-", "own", "I", ""},
    {"BreakpointGoToNext", "Ne&xt Breakpoint", nullptr, "Alt+F9", "-", "own", "I", ""},
    {"BreakpointGoToPrev", "Pre&vious Breakpoint", nullptr, "Alt+Shift+F9", "-", "own", "I", ""},
    {"BreakpointNew", "&New Breakpoint...", nullptr, "Ctrl+K, F9", "-", "own", "I", ""},
    {"BreakpointNewGroup", "New Breakpoint &Group...", nullptr, "-", "-", "own", "I", ""},
    {"BreakpointDeleteGroup", "De&lete Breakpoint Group", nullptr, "-", "-", "delete", "I", ""},
    {"BreakpointDisableGroup", "Disable Breakpoint Group", nullptr, "-", "-", "disable", "I", ""},
    {"BreakpointEnableGroup", "Enable Breakpoint Group", nullptr, "-", "-", "enable", "I", ""},
    {"SetExpressionBreakpoint", "Set Breakpoint on%1", "Set Expression Breakpoint", "-", "-", "-", "N", ""},
    // defineSourceControlActions
    {"SourceControlConnect", "&Connect...", nullptr, "-", "-", "own", "I", ""},
    {"SourceControlDisconnect", "Disconnect...", nullptr, "-", "-", "empty", "I", ""},
    {"SourceControlRefreshStatus", "&Refresh Status", nullptr, "-", "-", "own", "I", ""},
    {"SourceControlShowStatus", "Show Status", nullptr, "-", "-", "empty", "I", ""},
    {"SourceControlAddToSourceControl", "&Add To Source Control", nullptr, "Ctrl+R, A", "-", "sc-add", "I", ""},
    {"SourceControlRemoveFromSourceControl", "Re&move From Source Control", nullptr, "Ctrl+R, R", "-", "own", "I", ""},
    {"SourceControlGetLatest", "&Get Latest Version", nullptr, "Ctrl+R, G", "-", "sc-get", "I", ""},
    {"SourceControlCheckOut", "Check &Out", nullptr, "Ctrl+R, O", "-", "sc-out", "I", ""},
    {"SourceControlCheckIn", "Check &In", nullptr, "Ctrl+R, I", "-", "sc-in", "I", ""},
    {"SourceControlUndoCheckOut", "&Undo Check Out", nullptr, "Ctrl+R, U", "-", "sc-undo", "I", ""},
    {"SourceControlAddToSourceControlRecursive", "&Add To Source Control (Recursive)", nullptr, "-", "-", "sc-add", "I", ""},
    {"SourceControlGetLatestRecursive", "&Get Latest Version (Recursive)", nullptr, "-", "-", "sc-get", "I", ""},
    {"SourceControlCheckOutRecursive", "Check &Out (Recursive)", nullptr, "-", "-", "sc-out", "I", ""},
    {"SourceControlCheckInRecursive", "Check &In (Recursive)", nullptr, "-", "-", "sc-in", "I", ""},
    {"SourceControlUndoCheckOutRecursive", "&Undo Check Out (Recursive)", nullptr, "-", "-", "sc-undo", "I", ""},
    {"SourceControlShowHistory", "Show &History...", nullptr, "-", "-", "-", "N", ""},
    {"SourceControlShowDiffs", "Show &Differences...", nullptr, "Ctrl+R, /", "-", "own", "I", ""},
    {"SourceControlMerge", "Mer&ge...", nullptr, "-", "-", "-", "N", ""},
    {"SourceControlShowExplorer", "Show E&xplorer...", "Explorer", "-", "-", "-", "N", ""},
    {"SourceControlOpenSolution", "Open Solution From...", "Open Solution", "-", "-", "-", "N", ""},
    // definePackageActions
    {"InstallPackage", "&Install Package...", nullptr, "-", "-", "-", "N", ""},
    {"UnInstallPackage", "&Remove Package...", nullptr, "-", "-", "-", "N", ""},
    {"ViewPackages", "S&how Installed Packages", nullptr, "-", "-", "-", "N", ""},
    {"DownloadPackages", "&Download Packages From Web", nullptr, "-", "-", "own", "I", ""},
};

QString productTexts(const char *text)
{
    return QString::fromUtf8(text)
        .replace(QLatin1String("{productShortName}"), QString::fromUtf8(productShortName()))
        .replace(QLatin1String("{productName}"), QString::fromUtf8(productName()));
}

QString plainText(const QString &menu)
{
    QString text = menu;
    text.remove(QLatin1String("%1"));
    for (int i = text.indexOf(QLatin1Char('&')); i >= 0; i = text.indexOf(QLatin1Char('&'), i + 1))
        text.remove(i, 1);
    if (text.endsWith(QLatin1String("...")))
        text.chop(3);
    return text;
}

QKeySequence keysOf(const char *text)
{
    return qstrcmp(text, "-") == 0 ? QKeySequence() : ActionBuild::keys(text);
}

// The embedded picture an action shows, by identity (two pictures may be drawn alike); 0 for none.
qint64 pictureOf(const QAction *action)
{
    return action->icon().isNull() ? 0 : action->icon().pixmap(16, 16).cacheKey();
}

// The main window's stand-in with one document window, which holds the focus, so the document keys
// (Tab, Shift+Tab, Del) reach the actions as well.
class DocumentHost : public WindowHost
{
public:
    QList<QWidget *> documentWindows() const override { return {document}; }
    QWidget *document = nullptr;
};

class ActionRowsTest : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        makeSettings<ARMKestrunEnvironmentSettings>();
        setWindowHost(&host);
        window = std::make_unique<QMainWindow>();
        table = new Actions(window.get());
        all = table->actionsInOrder();
        rows = actionRows(&rowCount);
        first = 0;
        while (first < rowCount && qstrcmp(rows[first].step, "defineNewItemActions") != 0)
            ++first;
    }

    void TearDown() override
    {
        window.reset();
        setWindowHost(nullptr);
        SettingsFixture::TearDown();
    }

    QAction *action(const char *name) const
    {
        for (QAction *a : all)
            if (a->objectName() == QLatin1String(name))
                return a;
        ADD_FAILURE() << "no action " << name;
        return nullptr;
    }

    DocumentHost host;
    std::unique_ptr<QMainWindow> window;
    Actions *table = nullptr;
    QList<QAction *> all;
    const ActionRow *rows = nullptr;
    int rowCount = 0;
    int first = 0;
};

ActionForm formOf(char kind)
{
    switch (kind) {
    case 'I': return ActionForm::WithIcon;
    case 'N': return ActionForm::WithoutIcon;
    case 'G': return ActionForm::WithGlobal;
    case 'D': return ActionForm::DeferredWithIcon;
    case 'd': return ActionForm::DeferredWithoutIcon;
    default: return ActionForm::Property;
    }
}

} // namespace

TEST_F(ActionRowsTest, LaterStepsMakeTheirSpecifiedActionsInOrder)
{
    const int count = int(std::size(laterRows));
    ASSERT_EQ(first, 161);
    ASSERT_EQ(all.size(), first + count);
    QMap<QString, QActionGroup *> groups;
    for (int i = 0; i < count; ++i) {
        const LaterRow &e = laterRows[i];
        SCOPED_TRACE(e.name);
        QAction *a = all[first + i];
        auto *vesk = qobject_cast<VeskAction *>(a);
        ASSERT_NE(vesk, nullptr);
        EXPECT_EQ(a->objectName(), QLatin1String(e.name));

        const QString menu = productTexts(e.menu);
        const QString text = e.text ? productTexts(e.text) : plainText(menu);
        EXPECT_EQ(vesk->menuTextTemplate(), menu);
        EXPECT_EQ(a->text(), VeskAction::expandMenuText(menu, QString()));
        EXPECT_EQ(a->iconText(), text);
        if (e.kind[0] != 'P') {
            EXPECT_EQ(a->toolTip(), text);
        }

        EXPECT_EQ(a->shortcut(), keysOf(e.key));
        EXPECT_EQ(vesk->globalAccel(), keysOf(e.second));

        EXPECT_EQ(rows[first + i].form, formOf(e.kind[0]));
        EXPECT_EQ(qobject_cast<DeferredVeskAction *>(a) != nullptr, e.kind[0] == 'D' || e.kind[0] == 'd');
        EXPECT_EQ(qobject_cast<PropertyAction *>(a) != nullptr, e.kind[0] == 'P');
        EXPECT_EQ(a->isCheckable(), e.kind[1] == 't' || e.kind[0] == 'P');
        EXPECT_FALSE(a->isChecked() && e.kind[0] != 'P');
        EXPECT_EQ(a->isEnabled(), qstrcmp(rows[first + i].activation, "unavailable") != 0);

        const bool noPicture = qstrcmp(e.icon, "-") == 0 || qstrcmp(e.icon, "empty") == 0;
        EXPECT_EQ(a->icon().isNull(), noPicture);

        if (!*e.group) {
            EXPECT_EQ(a->actionGroup(), nullptr);
            EXPECT_EQ(a->parent(), window.get());
        } else {
            ASSERT_NE(a->actionGroup(), nullptr);
            EXPECT_EQ(a->parent(), a->actionGroup());
            EXPECT_EQ(a->actionGroup()->parent(), window.get());
            EXPECT_TRUE(a->actionGroup()->isExclusive());
            QActionGroup *&group = groups[QLatin1String(e.group)];
            if (!group)
                group = a->actionGroup();
            EXPECT_EQ(a->actionGroup(), group);
        }
    }
    EXPECT_EQ(groups.value("web"), table->WebBrowserTextSizeGroup);
    EXPECT_EQ(groups.value("debug"), table->DebugModeGroup);
    ASSERT_NE(groups.value("workspace"), nullptr);
    EXPECT_EQ(groups.value("workspace")->actions().size(), 3);

    // The compare step's group comes right before CompareSideBySide and stays empty.
    const QList<QActionGroup *> made = window->findChildren<QActionGroup *>(Qt::FindDirectChildrenOnly);
    const auto empty = std::find_if(made.begin(), made.end(), [](QActionGroup *g) { return g->actions().isEmpty(); });
    ASSERT_NE(empty, made.end());
    EXPECT_TRUE((*empty)->isExclusive());
    EXPECT_TRUE((*empty)->objectName().isEmpty());
    const QObjectList children = window->children();
    const qsizetype at = children.indexOf(*empty);
    EXPECT_EQ(children.value(at - 1), action("ComparePreviousDifference"));
    EXPECT_EQ(children.value(at + 1), action("CompareSideBySide"));
}

TEST_F(ActionRowsTest, PicturesAreSharedOnlyWhereSpecified)
{
    QHash<qint64, QStringList> shownBy;
    for (QAction *a : all)
        if (!a->icon().isNull())
            shownBy[pictureOf(a)].append(a->objectName());
    QMap<QString, qint64> pictureOfShare;
    QMap<QString, QStringList> membersOfShare;
    for (int i = 0; i < int(std::size(laterRows)); ++i) {
        const LaterRow &e = laterRows[i];
        SCOPED_TRACE(e.name);
        const qint64 picture = pictureOf(all[first + i]);
        if (!picture)
            continue;
        if (qstrcmp(e.icon, "own") == 0) {
            EXPECT_EQ(shownBy.value(picture), QStringList{QLatin1String(e.name)});
            continue;
        }
        const QString share = QLatin1String(e.icon);
        membersOfShare[share].append(QLatin1String(e.name));
        if (!pictureOfShare.contains(share))
            pictureOfShare.insert(share, picture);
        EXPECT_EQ(picture, pictureOfShare.value(share));
    }
    for (auto it = membersOfShare.cbegin(); it != membersOfShare.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_GE(it.value().size(), 2);
        QStringList users = shownBy.value(pictureOfShare.value(it.key()));
        // The delete picture is also the editing delete commands' picture.
        if (it.key() == QLatin1String("delete")) {
            EXPECT_TRUE(users.contains(QLatin1String("EditDelete")));
            users.removeIf([](const QString &n) { return n.startsWith(QLatin1String("Edit")); });
        }
        EXPECT_EQ(users, it.value());
    }
}

TEST_F(ActionRowsTest, TextsBuiltFromTheProductAndTheSettings)
{
    const QString shortName = QString::fromUtf8(productShortName());
    const QString name = QString::fromUtf8(productName());
    EXPECT_EQ(action("HelpF1Help")->text(), shortName + QLatin1String(" &Help"));
    EXPECT_EQ(action("HelpAbout")->text(), QLatin1String("&About ") + shortName);
    EXPECT_EQ(action("HelpAbout")->whatsThis(), QLatin1String("<b>About&nbsp;") + shortName
                                                    + QLatin1String("&nbsp;(Help&nbsp;Menu)</b><p>Displays the "
                                                                    "program information, license, and copyright."));
    EXPECT_EQ(action("ViewMDIWorkspace")->statusTip(),
              QLatin1String("Configures ") + name + QLatin1String(" to use an MDI workspace"));
    EXPECT_EQ(action("ViewSingleWorkspace")->whatsThis(),
              QLatin1String("<b>Single&nbsp;Document&nbsp;Workspace&nbsp;(Window&nbsp;Menu)</b><p>Configures ") + name
                  + QLatin1String(" to use a Single Document Interface (SDI) workspace."));

    struct Bound
    {
        const char *name, *key, *title, *description;
    };
    const Bound bound[] = {
        {"BuildShowCommandLinesOn", "Environment/Build/Show Command Lines", "Echo&nbsp;Build&nbsp;Command&nbsp;Lines",
         "Selects whether build command lines are written to the build log."},
        {"BuildAutoBuildBeforeDebug", "Environment/Build/Build Before Debug", "Build&nbsp;Before&nbsp;Debug",
         "Enables auto-building of a project before downloading if it is out of date."},
    };
    for (const Bound &b : bound) {
        SCOPED_TRACE(b.name);
        auto *p = qobject_cast<PropertyAction *>(action(b.name));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->value(), setting(b.key));
        EXPECT_EQ(p->statusTip(), QLatin1String(b.description));
        EXPECT_EQ(p->toolTip(), QLatin1String(b.description));
        EXPECT_EQ(p->whatsThis(), QLatin1String("<b>") + QLatin1String(b.title) + QLatin1String("</b><p>")
                                      + QLatin1String(b.description));
        // Bound both ways: the setting switches the action, the action writes the setting.
        setting(b.key)->setValue(true);
        EXPECT_TRUE(p->isChecked());
        p->toggle();
        EXPECT_FALSE(setting(b.key)->boolValue());
    }
}

// The Parts' what's-this form: "<b>" + a title with "&nbsp;" for blanks + "</b><p>" + a description;
// a few build commands carry a plain sentence, one title keeps its blanks.
TEST_F(ActionRowsTest, WhatsThisTextsKeepTheirForm)
{
    for (int i = first; i < rowCount; ++i) {
        const QString whats = all[i]->whatsThis();
        SCOPED_TRACE(all[i]->objectName().toStdString());
        if (whats.isEmpty())
            continue;
        if (qobject_cast<DeferredVeskAction *>(all[i]) && !whats.startsWith(QLatin1String("<b>"))) {
            EXPECT_FALSE(whats.contains(QLatin1Char('<')));
            EXPECT_TRUE(whats.endsWith(QLatin1Char('.')));
            continue;
        }
        ASSERT_TRUE(whats.startsWith(QLatin1String("<b>")));
        const qsizetype end = whats.indexOf(QLatin1String("</b><p>"));
        ASSERT_GT(end, 3);
        const QString title = whats.mid(3, end - 3);
        if (all[i]->objectName() != QLatin1String("ProjectAddLinkToSolution")) {
            EXPECT_FALSE(title.contains(QLatin1Char(' ')));
        }
        EXPECT_FALSE(whats.mid(end + 7).isEmpty());
        EXPECT_EQ(whats.count(QLatin1String("<b>")), 1);
    }
}

TEST_F(ActionRowsTest, CensusOfTheWholeTable)
{
    ASSERT_EQ(rowCount, 432);
    ASSERT_EQ(all.size(), 432);
    QMap<ActionForm, int> forms;
    for (int i = 0; i < rowCount; ++i)
        ++forms[rows[i].form];
    EXPECT_EQ(forms.value(ActionForm::WithIcon), 285);
    EXPECT_EQ(forms.value(ActionForm::WithoutIcon), 87);
    EXPECT_EQ(forms.value(ActionForm::WithGlobal), 22);
    EXPECT_EQ(forms.value(ActionForm::DeferredWithIcon), 26);
    EXPECT_EQ(forms.value(ActionForm::DeferredWithoutIcon), 2);
    EXPECT_EQ(forms.value(ActionForm::Property), 10);

    int deferred = 0, bound = 0;
    QSet<QString> names;
    for (QAction *a : all) {
        deferred += qobject_cast<DeferredVeskAction *>(a) != nullptr;
        bound += qobject_cast<PropertyAction *>(a) != nullptr;
        names.insert(a->objectName());
    }
    EXPECT_EQ(deferred, 28);
    EXPECT_EQ(bound, 10);
    EXPECT_EQ(names.size(), 430);
    // The deferred ones are the build commands, in build-code order; of the two names given twice
    // the later action keeps the name's member, the earlier one has a member of its own.
    const int build = first + 16;
    for (int code = 0; code < 28; ++code)
        EXPECT_NE(qobject_cast<DeferredVeskAction *>(all[build + code]), nullptr) << code;
    EXPECT_EQ(table->BuildRebuildSelection, all[build + 17]);
    EXPECT_EQ(table->ExportBuildSelection, all[build + 19]);
    EXPECT_EQ(table->BuildRebuildSelectionOnly, all[build + 25]);
    EXPECT_EQ(table->ExportBuildSelectionOnly, all[build + 27]);
    EXPECT_EQ(table->BuildRebuildSelection->objectName(), table->BuildRebuildSelectionOnly->objectName());
    EXPECT_EQ(table->ExportBuildSelection->objectName(), table->ExportBuildSelectionOnly->objectName());

    QList<qsizetype> sizes;
    for (QActionGroup *g : window->findChildren<QActionGroup *>(Qt::FindDirectChildrenOnly))
        sizes.append(g->actions().size());
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (QList<qsizetype>{0, 3, 3, 5}));
    EXPECT_EQ(actionGroupCount(), 4);
    EXPECT_TRUE(table->children().isEmpty());
}

// Two equal key sequences fire neither: every own key and application-wide key belongs to one
// action, and pressing it through the focused document reaches that action once.
TEST_F(ActionRowsTest, EveryKeyAndChordReachesExactlyOneAction)
{
    auto *document = new QWidget(window.get());
    document->setFocusPolicy(Qt::StrongFocus);
    window->setCentralWidget(document);
    host.document = document;
    window->addActions(all);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QApplication::setActiveWindow(window.get());
    document->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    QHash<QAction *, int> hits;
    QMultiMap<QKeySequence, QAction *> owners;
    QList<QString> dropped;
    for (QAction *a : all) {
        // A disabled action answers no key (ActionKeysTest).
        if (!a->isEnabled())
            continue;
        QObject::connect(a, &QAction::triggered, a, [&hits, a] { ++hits[a]; });
        if (!a->shortcut().isEmpty())
            owners.insert(a->shortcut(), a);
        auto *vesk = qobject_cast<VeskAction *>(a);
        if (vesk->globalAccel().isEmpty())
            continue;
        if (!vesk->globalShortcut()) {
            dropped.append(a->objectName());
            continue;
        }
        owners.insert(vesk->globalShortcut()->key(), a);
        QObject::connect(vesk->globalShortcut(), &QShortcut::activated, a, [&hits, a] { ++hits[a]; });
    }
    // Step Into and Auto Step give their second keys up to the interleaved and assembly modes.
    EXPECT_EQ(dropped, (QList<QString>{"DebugStepInto", "DebugAutoStep"}));

    const QList<QKeySequence> keys = owners.uniqueKeys();
    for (const QKeySequence &keySequence : keys) {
        const QList<QAction *> holders = owners.values(keySequence);
        SCOPED_TRACE(keySequence.toString().toStdString());
        ASSERT_EQ(holders.size(), 1) << holders.first()->objectName().toStdString() << " and "
                                     << holders.last()->objectName().toStdString();
        hits.clear();
        QTest::keySequence(document, keySequence);
        EXPECT_EQ(hits.size(), 1);
        EXPECT_EQ(hits.value(holders.first()), 1) << holders.first()->objectName().toStdString();
    }
}
