#pragma once
// TFormSobre: the About box. A picture, the version line in the current
// language, the site line and two credit lines beside "Developed by"; a click
// on the picture or on any label opens the makers' web address.

#include <memory>

#include <QBasicTimer>
#include <QDialog>
#include <QMargins>

namespace Ui {
class AboutForm;
}

namespace corvisel {

// The controls come from formsobre.ui (m_ui holds them by their names);
// tests find them by their object names.
class TFormSobre : public QDialog
{
    Q_OBJECT
public:
    // Creates the box hidden and runs FormCreate.
    explicit TFormSobre(QWidget *parent = nullptr);
    ~TFormSobre() override;

    // "http://" and the unscrambled stored site address, handed to the
    // desktop's browser.
    static void OpenWebAddress();

public slots:
    void FormCreate();
    void FormActivate();
    void imgSobreClick();
    void btnOkClick();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMargins frameMargins() const;
    void fitToDesign();
    void fitWhileSettling();

    std::unique_ptr<Ui::AboutForm> m_ui;
    QBasicTimer m_fitTimer;
    int m_fitTries = 0;
    QMargins m_frame;
    bool m_fitted = false;
    bool m_centred = false;
};

// The program-wide reference to the About box (null when there is none).
extern TFormSobre *FormSobre;

} // namespace corvisel
