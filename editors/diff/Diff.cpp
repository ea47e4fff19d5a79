#include "editors/diff/Diff.h"

#include <algorithm>
#include <cstdint>

namespace {

// A folded hash lies in -65536..65534; a line that folds to 0 takes this value instead, which no
// other line can carry, so it stays a line like any other.
constexpr int zeroHashLine = 0x7FFFFFFF;

} // namespace

Diff::Diff() = default;

Diff::~Diff() = default;

int Diff::readHash(const QString &line)
{
    // Character k is shifted by (7 * k) % 16, which depends on k % 16 only: sixteen lane sums, each
    // shifted once, give the same sum modulo 2^32 as shifting every character.
    static constexpr uint8_t shift[16] = {0, 7, 14, 5, 12, 3, 10, 1, 8, 15, 6, 13, 4, 11, 2, 9};
    const qsizetype n = line.size();
    const char16_t *text = reinterpret_cast<const char16_t *>(line.constData());
    uint32_t lane[16] = {};
    qsizetype k = 0;
    for (; k + 16 <= n; k += 16)
        for (int j = 0; j < 16; ++j)
            lane[j] += text[k + j];
    uint32_t sum = 1;
    for (int j = 0; j < 16; ++j)
        sum += lane[j] << shift[j];
    for (; k < n; ++k)
        sum += uint32_t(text[k]) << shift[k & 15];
    const int32_t s = int32_t(sum);
    const int32_t t = (s >> 16) + (s & 0xFFFF);
    const int hash = int(int16_t(uint16_t(uint32_t(t) & 0xFFFF))) + int(int16_t(uint16_t(uint32_t(t) >> 16)));
    return hash == 0 ? zeroHashLine : hash;
}

// Hashes only the lines between the common prefix and suffix: the others are not searched.
void Diff::prepare(int side, const QStringList &lines)
{
    const int len = m_len[side];
    std::vector<DiffLine> &f = m_file[side];
    f.assign(size_t(len) + 2, DiffLine{0, 0});
    const int slen = len - m_pref - m_suff;
    for (int i = 1; i <= slen; ++i)
        f[size_t(m_pref + i)].value = readHash(lines[m_pref + i - 1]);
    for (int i = 0; i <= slen; ++i)
        f[size_t(m_pref + i)].serial = i;
}

// The prefix and suffix of lines with equal hashes; lines equal as text have equal hashes, so only
// the others are hashed. The runs of lines equal as text at both ends need no check later.
void Diff::prune(const QStringList &first, const QStringList &second)
{
    const auto same = [&](int i, int j, bool &text) {
        if (first[i] == second[j])
            return true;
        text = false;
        return readHash(first[i]) == readHash(second[j]);
    };
    bool text = true;
    m_pref = 0;
    m_textPref = 0;
    while (m_pref < m_len[0] && m_pref < m_len[1] && same(m_pref, m_pref, text)) {
        ++m_pref;
        m_textPref += text;
    }
    text = true;
    m_suff = 0;
    m_textSuff = 0;
    while (m_suff < m_len[0] - m_pref && m_suff < m_len[1] - m_pref &&
           same(m_len[0] - m_suff - 1, m_len[1] - m_suff - 1, text)) {
        ++m_suff;
        m_textSuff += text;
    }
}

// Sorts lines by hash, and lines of equal hash by serial. They arrive in serial order, so a stable
// counting sort over the hash range does it; short runs are sorted in place.
void Diff::sortByValue(DiffLine *lines, int n)
{
    const auto byValue = [](const DiffLine &x, const DiffLine &y) {
        return x.value != y.value ? x.value < y.value : x.serial < y.serial;
    };
    if (n < 4096) {
        std::sort(lines, lines + n, byValue);
        return;
    }
    // Folded hashes lie in -65536..65534; the zero-hash value takes the slot after them.
    constexpr int lowest = -65536;
    constexpr int slotCount = 131072;
    const auto slot = [](int value) { return value == zeroHashLine ? slotCount - 1 : value - lowest; };
    std::vector<int> start(size_t(slotCount) + 1, 0);
    for (int i = 0; i < n; ++i)
        ++start[size_t(slot(lines[i].value)) + 1];
    for (int s = 0; s < slotCount; ++s)
        start[size_t(s) + 1] += start[size_t(s)];
    std::vector<DiffLine> sorted(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        sorted[size_t(start[size_t(slot(lines[i].value))]++)] = lines[i];
    std::copy(sorted.begin(), sorted.end(), lines);
}

void Diff::equiv(DiffLine *a, int n, DiffLine *b, int m, int *c)
{
    int i = 1;
    int j = 1;
    while (i <= n && j <= m) {
        if (a[i].value < b[j].value)
            a[i++].value = 0;
        else if (a[i].value == b[j].value)
            a[i++].value = j;
        else
            ++j;
    }
    while (i <= n)
        a[i++].value = 0;
    b[m + 1].value = 0;
    j = 0;
    while (++j <= m) {
        c[j] = -b[j].serial;
        while (j < m && b[j + 1].value == b[j].value) {
            ++j;
            c[j] = b[j].serial;
        }
    }
    c[j] = -1;
}

int Diff::newCandidate(int x, int y, int pred)
{
    m_clist.push_back(DiffCandidate{x, y, pred});
    return int(m_clist.size()) - 1;
}

// ys[l] is the y of candidate c[l], kept beside c so that the search reads one array. The ys rise
// strictly: the answer is the first l with ys[l] >= y, found without branches on the data.
int Diff::search(const int *ys, int k, int y) const
{
    if (ys[k] < y)
        return k + 1;
    const int *base = ys + 1;
    int len = k;
    while (len > 1) {
        const int half = len / 2;
        base = base[half] < y ? base + half : base;
        len -= half;
    }
    return int(base - ys) + (*base < y);
}

int Diff::stone(const int *a, int n, const int *b, int *c)
{
    std::vector<int> ys(size_t(n) + 2, 0);
    int k = 0;
    c[0] = newCandidate(0, 0, 0);
    ys[0] = 0;
    for (int i = 1; i <= n; ++i) {
        int j = a[i];
        if (j == 0)
            continue;
        int y = -b[j];
        int oldl = 0;
        int oldc = c[0];
        int oldy = ys[0];
        do {
            if (y <= oldy)
                continue;
            const int l = search(ys.data(), k, y);
            if (l != oldl + 1) {
                oldc = c[l - 1];
                oldy = ys[size_t(l) - 1];
            }
            if (l <= k) {
                if (ys[size_t(l)] <= y)
                    continue;
                const int t = c[l];
                const int ty = ys[size_t(l)];
                c[l] = newCandidate(i, y, oldc);
                ys[size_t(l)] = y;
                oldc = t;
                oldy = ty;
                oldl = l;
            } else {
                c[l] = newCandidate(i, y, oldc);
                ys[size_t(l)] = y;
                ++k;
                break;
            }
        } while ((y = b[++j]) > 0);
    }
    return k;
}

void Diff::unravel(int p)
{
    const int len0 = m_len[0];
    const int len1 = m_len[1];
    m_J.assign(size_t(len0) + 2, 0);
    for (int i = 0; i <= len0; ++i)
        m_J[size_t(i)] = i <= m_pref ? i : i > len0 - m_suff ? i + len1 - len0 : 0;
    for (const DiffCandidate *q = &m_clist[size_t(p)]; q->y != 0; q = &m_clist[size_t(q->pred)])
        m_J[size_t(q->x + m_pref)] = q->y + m_pref;
}

// The runs equal as text at both ends were compared by prune.
void Diff::check(const QStringList &first, const QStringList &second)
{
    for (int i = m_textPref + 1; i <= m_len[0] - m_textSuff; ++i) {
        const int j = m_J[size_t(i)];
        if (j != 0 && first[i - 1] != second[j - 1])
            m_J[size_t(i)] = 0;
    }
}

void Diff::change(int a, int b, int c, int d)
{
    if (a > b && c > d)
        return;
    DiffChange rec;
    rec.leftFirst = a > b ? b : a;
    rec.leftLast = b;
    rec.rightFirst = c > d ? d : c;
    rec.rightLast = d;
    rec.kind = a > b ? DiffChange::Inserted : c > d ? DiffChange::Deleted : DiffChange::Changed;
    m_changes.append(rec);
}

void Diff::output()
{
    const int m = m_len[0];
    std::vector<int> &J = m_J;
    J[0] = 0;
    J[size_t(m) + 1] = m_len[1] + 1;
    for (int i0 = 1; i0 <= m;) {
        while (i0 <= m && J[size_t(i0)] == J[size_t(i0) - 1] + 1)
            ++i0;
        const int j0 = J[size_t(i0) - 1] + 1;
        int i1 = i0 - 1;
        while (i1 < m && J[size_t(i1) + 1] == 0)
            ++i1;
        const int j1 = J[size_t(i1) + 1] - 1;
        J[size_t(i1)] = j1;
        change(i0, i1, j0, j1);
        i0 = i1 + 1;
    }
    if (m == 0)
        change(1, 0, 1, m_len[1]);
}

QList<DiffChange> Diff::diff(const QStringList &first, const QStringList &second)
{
    m_changes.clear();
    m_len[0] = int(first.size());
    m_len[1] = int(second.size());
    prune(first, second);
    if (m_textPref == m_len[0] && m_len[0] == m_len[1])
        return {};
    prepare(0, first);
    prepare(1, second);

    const int slen0 = m_len[0] - m_pref - m_suff;
    const int slen1 = m_len[1] - m_pref - m_suff;
    // The views: entry k is entry pref + k of the array; both arrays hold len + 2 entries.
    DiffLine *a = m_file[0].data() + m_pref;
    DiffLine *b = m_file[1].data() + m_pref;
    sortByValue(a + 1, slen0);
    sortByValue(b + 1, slen1);

    std::vector<int> member(size_t(slen1) + 2, 0);
    equiv(a, slen0, b, slen1, member.data());

    std::vector<int> cls(size_t(slen0) + 2, 0);
    for (int i = 1; i <= slen0; ++i)
        cls[size_t(a[i].serial)] = a[i].value;

    std::vector<int> klist(size_t(slen0) + 2, 0);
    m_clist.clear();
    m_clist.reserve(size_t(slen0) + 1);
    const int k = stone(cls.data(), slen0, member.data(), klist.data());
    unravel(klist[size_t(k)]);
    check(first, second);
    output();

    m_file[0] = {};
    m_file[1] = {};
    m_clist = {};
    m_J = {};
    return m_changes;
}
