#pragma once
// Tpgc: the library's page control. Courier 12 pt, help topic 1. Pages can
// hide their tabs, so only the page's content shows inside the frame.

#include <QTabWidget>

namespace corvisel {

class Tpgc : public QTabWidget
{
    Q_OBJECT
    Q_PROPERTY(int helpContext READ helpContext WRITE setHelpContext)

public:
    explicit Tpgc(QWidget *parent = nullptr);

    int helpContext() const { return m_helpContext; }
    void setHelpContext(int context) { m_helpContext = context; }

    // Hides or shows the tab row (every page's tab at once).
    void setTabsVisible(bool visible);

private:
    int m_helpContext = 1;
};

} // namespace corvisel
