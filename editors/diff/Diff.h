#pragma once

#include <QList>
#include <QStringList>

#include <vector>

// One block of a comparison: lines inserted, deleted or changed, numbered from 1 as the default
// output of a line-oriented file comparison numbers them. An inserted block gives, on the left, the
// line after which the lines were inserted (0: before the first); a deleted block does the same on
// the right.
struct DiffChange
{
    enum Kind { Inserted = 0, Deleted = 1, Changed = 2 };
    int leftFirst = 0;
    int leftLast = 0;
    int rightFirst = 0;
    int rightLast = 0;
    int kind = Changed;

    bool operator==(const DiffChange &o) const
    {
        return leftFirst == o.leftFirst && leftLast == o.leftLast && rightFirst == o.rightFirst &&
               rightLast == o.rightLast && kind == o.kind;
    }
};

// Compares two line lists by hashed lines, a longest common subsequence over equivalence classes
// and a check of every matched pair as text. Every comparison starts afresh.
class Diff
{
public:
    Diff();
    ~Diff();

    QList<DiffChange> diff(const QStringList &first, const QStringList &second);

    // The hash of one line; never 0, which marks the end of input.
    static int readHash(const QString &line);

protected:
    QList<DiffChange> m_changes;

private:
    struct DiffLine
    {
        int serial;
        int value;
    };
    struct DiffCandidate
    {
        int x;
        int y;
        int pred;
    };

    void prepare(int side, const QStringList &lines);
    void prune(const QStringList &first, const QStringList &second);
    static void sortByValue(DiffLine *lines, int n);
    void equiv(DiffLine *a, int n, DiffLine *b, int m, int *c);
    int stone(const int *a, int n, const int *b, int *c);
    int newCandidate(int x, int y, int pred);
    int search(const int *ys, int k, int y) const;
    void unravel(int p);
    void check(const QStringList &first, const QStringList &second);
    void output();
    void change(int a, int b, int c, int d);

    std::vector<DiffLine> m_file[2];
    int m_len[2] = {0, 0};
    int m_pref = 0;
    int m_suff = 0;
    int m_textPref = 0;
    int m_textSuff = 0;
    std::vector<DiffCandidate> m_clist;
    std::vector<int> m_J;
};
