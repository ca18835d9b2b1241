/*
 * Helpers for update dialog tests: they reset the shared HTTP client, record a label's painted
 * texts, describe the details box line by line, and answer modal TfrmCheckUpdates windows.
 * UpdateDialogTest resets the client when built and in TearDown.
 */
#include "../app/NamedChild.h"
#include "UpdateDialogTesting.h"

#include "update/HTTP.h"
#include "update/widgets/TfrmCheckUpdates.h"
#include "util/widgets/QtText.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>

// HTTP::Instance is shared by all tests, so the progress handler, proxy and read timeout are
// restored between them.
void ResetHttpClient() {
    HTTP& http = HTTP::Instance();
    http.SetProgressHandler({});
    http.SetProxy(kProxyNone, "", 0, false, "", "");
    http.SetReadTimeout(10000);
}

PaintedTexts::PaintedTexts(QLabel* label) {
    label->installEventFilter(this);
}

// Records the label's text at each paint, skipping a repeat of the last entry. It returns false so
// painting goes on.
bool PaintedTexts::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint) {
        const std::string text = FromQString(static_cast<QLabel*>(watched)->text());
        if (m_vTexts.empty() || m_vTexts.back() != text)
            m_vTexts.push_back(text);
    }
    return false;
}

// Gives one string per block: its text, then the first fragment's colour, size, bold and
// underline, e.g. "Hi | #ff0000 12pt bold". Each later fragment that differs adds " | mixed
// looks".
std::vector<std::string> DetailsLines(const QTextEdit* box) {
    std::vector<std::string> lines;
    for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next()) {
        std::string line = FromQString(block.text());
        QTextBlock::iterator it = block.begin();
        if (!it.atEnd()) {
            const QTextCharFormat look = it.fragment().charFormat();
            line += " | " + FromQString(look.foreground().color().name()) + " " +
                    std::to_string(int(look.fontPointSize())) + "pt";
            if (look.fontWeight() >= QFont::Bold)
                line += " bold";
            if (look.fontUnderline())
                line += " underlined";
            for (++it; !it.atEnd(); ++it)
                if (it.fragment().charFormat() != look)
                    line += " | mixed looks";
        }
        lines.push_back(line);
    }
    return lines;
}

// ASSERT_NE returns from the lambda when the modal is another window, reporting its class.
ModalAnswerer::Answer PressUpdate() {
    return [](QWidget* modal) {
        auto* dialog = qobject_cast<TfrmCheckUpdates*>(modal);
        ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
        Child<QPushButton>(*dialog, "m_pcmdUpdate")->click();
    };
}

ModalAnswerer::Answer PressCancel() {
    return [](QWidget* modal) {
        auto* dialog = qobject_cast<TfrmCheckUpdates*>(modal);
        ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
        Child<QPushButton>(*dialog, "m_pcmdCancel")->click();
    };
}

// Does nothing, leaving the modal untouched.
ModalAnswerer::Answer LetItRun() {
    return [](QWidget*) {};
}

UpdateDialogTest::UpdateDialogTest() {
    ResetHttpClient();
}

void UpdateDialogTest::TearDown() {
    ResetHttpClient();
    // front() is evaluated only when the expectation fails, that is, when Problems is non-empty.
    EXPECT_TRUE(m_modals.Problems().empty()) << m_modals.Problems().front();
    EXPECT_EQ(m_modals.Unanswered(), 0u) << "an expected modal window never appeared";
}
