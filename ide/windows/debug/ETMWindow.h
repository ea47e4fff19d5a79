#pragma once

#include <QWidget>

class ARMETMInterface;
class VeskListView;

// The Embedded Trace Macrocell registers of the connected target ("Name", "Value"). The list stays
// empty: the ETM's register groups are not described yet, so there is nothing to read even on a
// target that has an ETM.
class ETMWindow : public QWidget
{
    Q_OBJECT

public:
    explicit ETMWindow(QWidget *parent = nullptr);

    VeskListView *list() const { return m_list; }
    // The connected target as an ETM, looked up anew at each use; null when it has none.
    static ARMETMInterface *etm();

public slots:
    // Nothing without an ETM; with one, nothing yet either (see above).
    void refresh();

private:
    VeskListView *m_list;
};
