#pragma once

#include <QDialog>
#include <QUrl>

#include <vector>

class QLabel;

// The About box behind the header button About: product name, the author's
// contacts and the program's web sites over a picture. The command creates it,
// runs it modally and destroys it. Escape, a click on the picture or on the
// product name closes it; a click on a link label opens its address.
class TfrmAbout : public QDialog {
    Q_OBJECT

public:
    explicit TfrmAbout(QWidget* parent = nullptr);

    QLabel* m_pImage = nullptr;
    QLabel* m_plblName = nullptr;
    QLabel* m_plblEMail = nullptr;
    QLabel* m_plblICQ = nullptr;
    QLabel* m_plblHome = nullptr;
    QLabel* m_plblForum = nullptr;
    QLabel* m_plblClanSite = nullptr;
    QLabel* m_plblFanSite = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Link {
        QLabel* label;
        QUrl url;
    };

    QLabel* MakeLabel(const QString& text, int y);
    QLabel* AddLink(const QString& text, int y, const QString& hint, const char* url);
    void LabelClick(QLabel* label);
    // The picture grown to hold every text whole (a larger desktop font), and drawn at its size.
    void FitPictureToTexts();

    std::vector<Link> m_vLinks;
};
