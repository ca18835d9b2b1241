#pragma once

#include "../app/TfrmMainFixture.h"
#include "TempAppDir.h"
#include "UpdateSite.h"

#include <QObject>
#include <gtest/gtest.h>

#include <string>
#include <vector>

class QLabel;
class QTextEdit;

// The HTTP client as a fresh process has it apart from a read time-out that
// keeps a broken test from hanging: no proxy, no progress handler.
void ResetHttpClient();

// The texts a label showed each time it painted, repeats in a row dropped.
// The download dialog repaints its panels itself while a file is received,
// when no event reaches the window: this sees what the user would.
class PaintedTexts : public QObject {
public:
    explicit PaintedTexts(QLabel* label);
    std::vector<std::string> m_vTexts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Each line of the details box with its look: "text | #rrggbb 11pt bold
// underlined"; an empty line is "". A line with more than one look says so.
std::vector<std::string> DetailsLines(const QTextEdit* box);

// Answers for the update windows.
ModalAnswerer::Answer PressUpdate();   // the new-version dialog: Update
ModalAnswerer::Answer PressCancel();   // the new-version dialog: Cancel
ModalAnswerer::Answer LetItRun();      // a window that closes by itself

// A temporary application directory with an update site inside it, and the
// modal windows answered as each test expects.
class UpdateDialogTest : public ::testing::Test {
protected:
    UpdateDialogTest();
    void TearDown() override;

    std::string StagingDir() const { return m_dir.Path() + "zIvirArazavTmp/"; }

    TempAppDir m_dir;
    UpdateSite m_site{m_dir.Path()};
    ModalAnswerer m_modals;
};
