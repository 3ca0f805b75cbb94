// The about window: version, operating instructions, licence and the maker's contact panel with its links.
#pragma once

#include <QDialog>
#include <QUrl>

#include <functional>
#include <memory>

namespace Ui {
class TFormPomoc;
}

class TFormPomoc : public QDialog {
    Q_OBJECT
public:
    // Opens a link with the platform's handler. Tests pass a recorder so that no mail program or browser starts.
    using UrlOpener = std::function<void(const QUrl&)>;

    // Without an opener the links go to QDesktopServices::openUrl.
    explicit TFormPomoc(QWidget* owner = nullptr, UrlOpener openUrl = {});
    ~TFormPomoc() override;

protected:
    // Labels have no hover signals: the link labels are watched here.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FormCreate(QObject* Sender);
    void showTexts();
    void LabelProducentEmailLinkClick(QObject* Sender);
    void LabelProducentLinkClick(QObject* Sender);
    void LabelProducentLinkMouseEnter(QObject* Sender);
    void LabelProducentLinkMouseLeave(QObject* Sender);

    std::unique_ptr<Ui::TFormPomoc> ui;
    UrlOpener m_openUrl;
};
