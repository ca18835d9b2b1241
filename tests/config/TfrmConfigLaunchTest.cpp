// The game folder rule, the file choosers and the launch list of the options dialog.
#include "../app/NamedChild.h"
#include "TfrmConfigTestSupport.h"

#include "WindowsExe.h"
#include "config/widgets/LaunchIcon.h"
#include "platform/Process.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QToolButton>
#include <QTreeWidget>

#include <filesystem>

using namespace options_test;

namespace {
// Reads the launch tree's rows in display order as (column 0, column 1) text pairs, the (name,
// path) form that the tests' expected lists are written in; the tree is looked up by object name
// again on every access.
std::vector<std::pair<std::string, std::string>> Rows(const TfrmConfig& d) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (int i = 0; i < Child<QTreeWidget>(d, "m_plvLaunch")->topLevelItemCount(); ++i)
        rows.emplace_back(Child<QTreeWidget>(d, "m_plvLaunch")->topLevelItem(i)->text(0).toStdString(),
                          Child<QTreeWidget>(d, "m_plvLaunch")->topLevelItem(i)->text(1).toStdString());
    return rows;
}

// Keeps only the entries whose key contains "Launch" anywhere, in store order, so a check can
// compare the launch keys' numbering and order directly.
Entries LaunchEntries(const IConfig& config) {
    Entries launch;
    for (const auto& entry : config.Entries())
        if (entry.first.find("Launch") != std::string::npos)
            launch.push_back(entry);
    return launch;
}

// The page holding the tree is shown first, so the row's visual rect lies on a visible viewport
// when it is clicked; a negative row clears the selection instead of clicking. The click lands at
// the centre of the row's rect, as a user's would.
void Select(TfrmConfig& d, int row) {
    ShowPageOf(d, Child<QTreeWidget>(d, "m_plvLaunch"));
    if (row < 0)
        Child<QTreeWidget>(d, "m_plvLaunch")->clearSelection();
    else
        QTest::mouseClick(Child<QTreeWidget>(d, "m_plvLaunch")->viewport(), Qt::LeftButton, {},
                          Child<QTreeWidget>(d, "m_plvLaunch")->visualItemRect(Child<QTreeWidget>(d, "m_plvLaunch")->topLevelItem(row)).center());
}

// (remove, up, down) enabled
std::tuple<bool, bool, bool> MoveButtons(const TfrmConfig& d) {
    return {Child<QToolButton>(d, "m_ptbLaunchRemove")->isEnabled(), Child<QToolButton>(d, "m_ptbLaunchUp")->isEnabled(), Child<QToolButton>(d, "m_ptbLaunchDown")->isEnabled()};
}

// The pattern is the text after the first '(' with the last character dropped. For example,
// "Programs (*.exe)" gives "*.exe". wildcardToRegularExpression anchors the whole name, so
// "kordax.exe.bak" cannot match "*.exe". The match is case-sensitive, so a name that matches in
// every case must be covered by the pattern itself.
bool Matches(const QString& filter, const QString& name) {
    const QString pattern = filter.section('(', 1).chopped(1);
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)).match(name).hasMatch();
}
}  // namespace

// Rows 0, 2 and 4 all name the game program, one of them as a backslash path with capitals. Row
// 3's empty path ends the rewrite, so row 4 keeps its old path. The shell row is never the game,
// so it stays as it is.
TEST_F(OptionsTest, FolderRuleRewritesTheGamesLaunchPathsAtOnce) {
    Entries entries = ShippedEntries();
    entries.insert(entries.end(), {
                                      {"LaunchName0", "Game"},
                                      {"LaunchPath0", "/old/games/Kordax.exe -x"},
                                      {"LaunchName1", "Shell"},
                                      {"LaunchPath1", "/bin/sh"},
                                      {"LaunchName2", "Windows"},
                                      {"LaunchPath2", "C:\\Games\\KORDAX.EXE +Connect"},
                                      {"LaunchName3", "Blank"},
                                      {"LaunchPath3", ""},
                                      {"LaunchName4", "After the blank"},
                                      {"LaunchPath4", "/old/kordax.exe"},
                                  });
    struct Case {
        QString folder;
        std::string game, windows;
    };
    // The cases run in order on one dialog. The empty and blank folders therefore expect the paths
    // left by "/new/games/" before them. "/new/games" and "/new/games/" give the same path, so a
    // missing separator is added. The rewritten line comes out in lower case: "+Connect" becomes
    // "+connect".
    const std::vector<Case> cases = {
        {"/new/games", "/new/games/kordax.exe -x", "/new/games/kordax.exe +connect"},
        {"/new/games/", "/new/games/kordax.exe -x", "/new/games/kordax.exe +connect"},
        // An emptied folder locates nothing: the paths stay where they were.
        {"", "/new/games/kordax.exe -x", "/new/games/kordax.exe +connect"},
        {" \t", "/new/games/kordax.exe -x", "/new/games/kordax.exe +connect"},
    };
    auto dialog = Open(entries);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        // Only setText happens between this line and the store reads, so each change of the folder
        // text rewrites the stored paths on its own.
        Child<QLineEdit>(*dialog, "m_ptxtKordaxFolder")->setText(c.folder);
        // In the store at once, before any Ok.
        EXPECT_EQ(Stored("LaunchPath0"), c.game);
        EXPECT_EQ(Stored("LaunchPath1"), "/bin/sh");
        EXPECT_EQ(Stored("LaunchPath2"), c.windows);
        EXPECT_EQ(Stored("LaunchPath3"), "");
        EXPECT_EQ(Stored("LaunchPath4"), "/old/kordax.exe");  // past the first empty path
        const std::vector<std::pair<std::string, std::string>> rows = {{"Game", c.game},
                                                                        {"Shell", "/bin/sh"},
                                                                        {"Windows", c.windows},
                                                                        {"Blank", ""},
                                                                        {"After the blank", "/old/kordax.exe"}};
        EXPECT_EQ(Rows(*dialog), rows);
    }
    // Typed key by key, the last text is what stays.
    Child<QLineEdit>(*dialog, "m_ptxtKordaxFolder")->clear();
    // Focus goes to the edit so keyClicks types into it. Each character is one change ("/", "/s",
    // ... "/srv/k"), and each change rewrites the path that the one before it left.
    Child<QLineEdit>(*dialog, "m_ptxtKordaxFolder")->setFocus();
    QTest::keyClicks(Child<QLineEdit>(*dialog, "m_ptxtKordaxFolder"), "/srv/k");
    EXPECT_EQ(Stored("LaunchPath0"), "/srv/k/kordax.exe -x");
    // Cancel does not take the rewrite back: the store already holds it.
    Child<QPushButton>(*dialog, "m_pcmdCancel")->click();
    EXPECT_EQ(Stored("LaunchPath0"), "/srv/k/kordax.exe -x");
    // m_boxes collects every message box shown, so an empty list means no error box appeared at
    // any step.
    EXPECT_TRUE(m_boxes.boxes.empty()) << m_boxes.Texts().toStdString();
}

// In the fixture's order (Kordax, Shell, Env), row 1 is Shell, and Down swaps it with Env. The
// added Tool row names the game program too, so the folder change rewrites it as well. This shows
// the rewrite works on the dialog's current list, including rows added after opening.
TEST_F(OptionsTest, FolderChangeKeepsTheUsersLaunchListEdits) {
    auto dialog = Open(FixtureEntries());
    TestDialog& d = *dialog;
    Select(d, 1);
    Child<QToolButton>(d, "m_ptbLaunchDown")->click();  // Shell and Env change places
    Child<QLineEdit>(d, "m_ptxtLaunchName")->setText("Tool");
    Child<QLineEdit>(d, "m_ptxtLaunchPath")->setText("/opt/tool/kordax.exe");
    Child<QPushButton>(d, "m_pcmdLaunchAdd")->click();
    Child<QLineEdit>(d, "m_ptxtKordaxFolder")->setText("/new/");
    const std::vector<std::pair<std::string, std::string>> rows = {{"Kordax", "/new/kordax.exe -x"},
                                                                    {"Env", "/usr/bin/env"},
                                                                    {"Shell", "/bin/sh"},
                                                                    {"Tool", "/new/kordax.exe"}};
    EXPECT_EQ(Rows(d), rows);
}

// d.answer is what the stubbed chooser returns, and an empty answer stands for a cancelled
// chooser; d.calls records each chooser call's title and filters.
TEST_F(OptionsTest, LocateButtonsTakeTheChosenFile) {
    auto dialog = Open(FixtureEntries());
    TestDialog& d = *dialog;
    // Cancelled: nothing changes.
    d.answer.clear();
    Child<QPushButton>(d, "m_pcmdLocateKordax")->click();
    EXPECT_EQ(Child<QLineEdit>(d, "m_ptxtKordaxFolder")->text(), "");
    d.answer = "/games/Kordax Game/kordax.exe";
    Child<QPushButton>(d, "m_pcmdLocateKordax")->click();
    // The folder edit takes the chosen file's directory with a trailing "/", and the stored game
    // path is rewritten from it at once.
    EXPECT_EQ(Child<QLineEdit>(d, "m_ptxtKordaxFolder")->text(), "/games/Kordax Game/");
    // Quoted, or the space would end the program's name before its argument.
    EXPECT_EQ(Stored("LaunchPath0"), "\"/games/Kordax Game/kordax.exe\" -x");
    // The cancelled call counts too, so two clicks give two records.
    ASSERT_EQ(d.calls.size(), 2u);
    EXPECT_EQ(d.calls[0].title, "Locate Kordax.exe");
    ASSERT_EQ(d.calls[0].filters.size(), 1);
    EXPECT_TRUE(d.calls[0].filters[0].startsWith("Kordax.exe ("));
    // The single filter accepts the program's name in any letter case but nothing longer.
    for (const char* name : {"kordax.exe", "Kordax.exe", "KORDAX.EXE"})
        EXPECT_TRUE(Matches(d.calls[0].filters[0], name)) << name;
    EXPECT_FALSE(Matches(d.calls[0].filters[0], "kordax.exe.bak"));

    d.answer = "/usr/bin/env";
    Child<QPushButton>(d, "m_pcmdLocateLaunch")->click();
    EXPECT_EQ(Child<QLineEdit>(d, "m_ptxtLaunchPath")->text(), "/usr/bin/env");
    // Index 2, because the two Locate clicks for the game folder made calls 0 and 1.
    ASSERT_EQ(d.calls.size(), 3u);
    EXPECT_EQ(d.calls[2].title, "Locate apllication to launch");
    // The first filter takes only ".exe" names. The second must accept a name without an
    // extension, such as "env".
    ASSERT_EQ(d.calls[2].filters.size(), 2);
    EXPECT_TRUE(d.calls[2].filters[0].startsWith("*.exe ("));
    EXPECT_TRUE(Matches(d.calls[2].filters[0], "tool.EXE"));
    EXPECT_FALSE(Matches(d.calls[2].filters[0], "env"));
    EXPECT_TRUE(Matches(d.calls[2].filters[1], "env"));
    d.answer.clear();
    Child<QPushButton>(d, "m_pcmdLocateLaunch")->click();
    // Cancelling the launch chooser leaves the path edit as it was.
    EXPECT_EQ(Child<QLineEdit>(d, "m_ptxtLaunchPath")->text(), "/usr/bin/env");
    // A chosen name with spaces is quoted, so arguments can be typed after it.
    d.answer = "/wine/drive_c/Program Files/Tool/tool.exe";
    Child<QPushButton>(d, "m_pcmdLocateLaunch")->click();
    EXPECT_EQ(Child<QLineEdit>(d, "m_ptxtLaunchPath")->text(), "\"/wine/drive_c/Program Files/Tool/tool.exe\"");
}

// Each case gives (folder, old path, expected line). "/old/Kordax.exe -X" moves to
// "/new/kordax.exe -x". A quoted old path loses its quotes when the new folder has no space. A
// folder holding a quote has each quote written as three quotes inside the quoted name. A path
// whose program is not the game gives "", meaning no rewrite.
TEST_F(OptionsTest, TheGamesPathFollowsTheFolderAsACommandLine) {
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"/new/", "/old/Kordax.exe -X", "/new/kordax.exe -x"},
        {"/new/", "kordax.exe", "/new/kordax.exe"},
        {"/my games/", "/old/kordax.exe +connect 1.2.3.4", "\"/my games/kordax.exe\" +connect 1.2.3.4"},
        {"/new/", "\"/old dir/Kordax.exe\" -x", "/new/kordax.exe -x"},
        {"/my \"q\"/", "\"/old/kordax.exe\"", "\"/my \"\"\"q\"\"\"/kordax.exe\""},
        {"/new/", "/bin/sh", ""},
    };
    for (const auto& [folder, path, moved] : cases) {
        EXPECT_EQ(TfrmConfig::GamePathInFolder(folder, path), moved) << folder << " | " << path;
        // A round trip: splitting the rewritten line must give back the folder plus the lower-case
        // name as its first word. So any quoting must be quoting that SplitCommandLine undoes.
        if (!moved.empty()) {
            EXPECT_EQ(SplitCommandLine(moved).front(), folder + "kordax.exe") << moved;
        }
    }
}

TEST_F(OptionsTest, ALaunchPathIsACommandLineTypedWithItsArguments) {
    auto dialog = Open(FixtureEntries());
    TestDialog& d = *dialog;
    ShowPageOf(d, Child<QLineEdit>(d, "m_ptxtLaunchPath"));
    Child<QLineEdit>(d, "m_ptxtLaunchName")->setText("Tool");
    Child<QLineEdit>(d, "m_ptxtLaunchPath")->setFocus();
    // The line is typed key by key and must reach the store unchanged. Its program is not the
    // game, so setting the folder before Ok leaves it alone.
    QTest::keyClicks(Child<QLineEdit>(d, "m_ptxtLaunchPath"), "\"/opt/my tool/run\" --fast \"a b\"");
    Child<QPushButton>(d, "m_pcmdLaunchAdd")->click();
    Child<QLineEdit>(d, "m_ptxtKordaxFolder")->setText("/games/");
    Child<QPushButton>(d, "m_pcmdOk")->click();
    EXPECT_TRUE(m_boxes.boxes.empty()) << m_boxes.Texts().toStdString();
    // Index 3, because the fixture's three rows take 0 to 2.
    EXPECT_EQ(Stored("LaunchName3"), "Tool");
    EXPECT_EQ(Stored("LaunchPath3"), "\"/opt/my tool/run\" --fast \"a b\"");
}

// Add needs both texts to be non-blank once whitespace is trimmed. The row is still added
// untrimmed, as the check on the last row shows.
TEST_F(OptionsTest, AddIsEnabledForANameAndAPath) {
    struct Case {
        QString name, path;
        bool enabled;
    };
    const std::vector<Case> cases = {
        {"", "", false},      {"Tool", "", false},        {"", "/opt/tool", false},
        {" \t", "/opt/tool", false}, {"Tool", "  ", false}, {"Tool", "/opt/tool", true},
        {" Tool ", " /opt/tool", true},
    };
    auto dialog = Open(FixtureEntries());
    TestDialog& d = *dialog;
    for (const Case& c : cases) {
        SCOPED_TRACE((c.name + "|" + c.path).toStdString());
        Child<QLineEdit>(d, "m_ptxtLaunchName")->setText(c.name);
        Child<QLineEdit>(d, "m_ptxtLaunchPath")->setText(c.path);
        EXPECT_EQ(Child<QPushButton>(d, "m_pcmdLaunchAdd")->isEnabled(), c.enabled);
    }
    // Added as typed, at the end, and the edits are ready for the next one.
    Child<QTabWidget>(d, "m_ppgcOptions")->setCurrentIndex(5);
    Child<QPushButton>(d, "m_pcmdLaunchAdd")->setFocus();
    // Space on the focused button clicks it, as a keyboard user would.
    QTest::keyClick(Child<QPushButton>(d, "m_pcmdLaunchAdd"), Qt::Key_Space);
    ASSERT_EQ(Child<QTreeWidget>(d, "m_plvLaunch")->topLevelItemCount(), 4);
    EXPECT_EQ(Rows(d).back(), (std::pair<std::string, std::string>(" Tool ", " /opt/tool")));
    // "/opt/tool" does not exist, yet the row still gets an icon, because LaunchProgramIcon falls
    // back to the generic game icon.
    EXPECT_FALSE(Child<QTreeWidget>(d, "m_plvLaunch")->topLevelItem(3)->icon(0).isNull());
    EXPECT_EQ(Child<QLineEdit>(d, "m_ptxtLaunchName")->text(), "");
    EXPECT_EQ(Child<QLineEdit>(d, "m_ptxtLaunchPath")->text(), "");
    EXPECT_FALSE(Child<QPushButton>(d, "m_pcmdLaunchAdd")->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), Child<QLineEdit>(d, "m_ptxtLaunchName"));
}

TEST_F(OptionsTest, SelectionEnablesRemoveUpAndDown) {
    // Row 0 cannot move up and row 2, the last of three, cannot move down; with no selection, all
    // three buttons are disabled.
    const std::vector<std::pair<int, std::tuple<bool, bool, bool>>> cases = {
        {0, {true, false, true}}, {1, {true, true, true}}, {2, {true, true, false}}, {-1, {false, false, false}}};
    auto dialog = Open(FixtureEntries());
    Child<QTabWidget>(*dialog, "m_ppgcOptions")->setCurrentIndex(5);
    for (const auto& [row, buttons] : cases) {
        Select(*dialog, row);
        EXPECT_EQ(MoveButtons(*dialog), buttons) << row;
    }
    // A single row can only be removed.
    Entries one = ShippedEntries();
    one.insert(one.end(), {{"LaunchName0", "Only"}, {"LaunchPath0", "/bin/sh"}});
    auto single = Open(one);
    Child<QTabWidget>(*single, "m_ppgcOptions")->setCurrentIndex(5);
    Select(*single, 0);
    // With one row, Remove is the only enabled button.
    EXPECT_EQ(MoveButtons(*single), std::make_tuple(true, false, false));
}

TEST_F(OptionsTest, RemoveUpAndDownThenOkRewritesTheLaunchEntries) {
    using Op = const char*;  // the button's name
    struct Step {
        int row;
        Op button;
        std::vector<std::string> order;
    };
    const std::vector<Step> steps = {
        {2, "m_ptbLaunchUp", {"Kordax", "Env", "Shell"}},
        {0, "m_ptbLaunchDown", {"Env", "Kordax", "Shell"}},
        {1, "m_ptbLaunchDown", {"Env", "Shell", "Kordax"}},
        {0, "m_ptbLaunchRemove", {"Shell", "Kordax"}},
    };
    auto dialog = Open(FixtureEntries());
    TestDialog& d = *dialog;
    Child<QTabWidget>(d, "m_ppgcOptions")->setCurrentIndex(5);
    // Each step starts from the order the step before it left, and the row picks the name at that
    // position at that moment.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.row);
        Select(d, s.row);
        Child<QToolButton>(d, s.button)->click();
        std::vector<std::string> names;
        for (const auto& row : Rows(d))
            names.push_back(row.first);
        EXPECT_EQ(names, s.order);
        // The selection is cleared: the user selects again before the next move.
        EXPECT_TRUE(Child<QTreeWidget>(d, "m_plvLaunch")->selectedItems().isEmpty());
        EXPECT_EQ(MoveButtons(d), std::make_tuple(false, false, false));
        EXPECT_EQ(QApplication::focusWidget(), Child<QTreeWidget>(d, "m_plvLaunch"));
    }
    // Each row keeps its own path and icon through the moves.
    const std::vector<std::pair<std::string, std::string>> rows = {{"Shell", "/bin/sh"},
                                                                    {"Kordax", "/old/games/Kordax.exe -x"}};
    EXPECT_EQ(Rows(d), rows);

    Child<QLineEdit>(d, "m_ptxtKordaxFolder")->setText("/games/");
    const Entries before = Store().Entries();
    Child<QPushButton>(d, "m_pcmdOk")->click();
    EXPECT_TRUE(m_boxes.boxes.empty()) << m_boxes.Texts().toStdString();
    const Entries& after = Store().Entries();
    // The launch entries are cut and written again, last, numbered from 0 in list order.
    const Entries launch = {{"LaunchName0", "Shell"},
                            {"LaunchPath0", "/bin/sh"},
                            {"LaunchName1", "Kordax"},
                            {"LaunchPath1", "/games/kordax.exe -x"}};
    // The fixture's three rows made six launch keys and two rows now make four, so the store is
    // two entries smaller.
    ASSERT_EQ(after.size(), before.size() - 2);
    // The last four entries of the store must be the launch entries. The game row's path follows
    // the "/games/" folder set before Ok.
    EXPECT_EQ(Entries(after.end() - 4, after.end()), launch);
    EXPECT_EQ(LaunchEntries(Store()), launch);
}

TEST_F(OptionsTest, AnEmptyLaunchListLeavesNoLaunchEntries) {
    auto dialog = Open(FixtureEntries());
    Child<QTreeWidget>(*dialog, "m_plvLaunch")->clear();
    Child<QLineEdit>(*dialog, "m_ptxtKordaxFolder")->setText("/games/");
    Child<QPushButton>(*dialog, "m_pcmdOk")->click();
    // With the tree cleared, Ok writes no launch keys at all.
    EXPECT_TRUE(LaunchEntries(Store()).empty());
    // The check expects the store to hold as many keys as the shipped file, so the fixture adds
    // only launch entries to the shipped keys.
    EXPECT_EQ(Store().Entries().size(), ShippedEntries().size());
}

TEST_F(OptionsTest, LaunchNameWithoutAPathAtTheEndOpensWithAnEmptyPath) {
    Entries entries = ShippedEntries();
    // LaunchName1 has no LaunchPath1 after it; it must still open as a row with an empty path, and
    // no error box may appear.
    entries.insert(entries.end(), {{"LaunchName0", "Game"}, {"LaunchPath0", "/g/kordax.exe"}, {"LaunchName1", "Cut"}});
    auto dialog = Open(entries);
    const std::vector<std::pair<std::string, std::string>> rows = {{"Game", "/g/kordax.exe"}, {"Cut", ""}};
    EXPECT_EQ(Rows(*dialog), rows);
    EXPECT_TRUE(m_boxes.boxes.empty()) << m_boxes.Texts().toStdString();
}

TEST(LaunchIconTest, IconFileIsTheProgramOfTheLaunchPath) {
    TempAppDir dir;
    dir.Write("Game Dir/Kordax.exe", "MZ");
    dir.Write("tool", "#!/bin/sh\n");
    const std::string game = dir.Path() + "Game Dir/Kordax.exe";
    const std::string tool = dir.Path() + "tool";
    // Each case gives (launch path, expected icon file). An unquoted path that has a space in its
    // folder is cut after its last "exe". A path without "exe" is split as a command line. A file
    // that does not exist, or an empty path, gives "".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {game, game},
        {game + " -x +connect", game},  // cut after the last "exe"
        {tool, tool},                   // no "exe" in it: the whole path
        {tool + " --flag", tool},       // a command line: its program
        {"\"" + tool + "\" -c 'a b'", tool},
        {dir.Path() + "missing.exe -x", ""},
        {"", ""},
    };
    for (const auto& [path, file] : cases) {
        EXPECT_EQ(LaunchIconFile(path), file) << path;
        // Every path, including the missing and empty ones, must still yield a usable icon.
        EXPECT_FALSE(LaunchProgramIcon(path).isNull()) << path;
    }
}

TEST(LaunchIconTest, AWindowsProgramShowsItsOwnIconAndAnythingElseAGameIcon) {
    TempAppDir dir;
    // Encodes a 16x16 image of one solid colour as PNG bytes, so any pixel sampled shows that
    // colour.
    auto png = [](QColor color) {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(color);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes.toStdString();
    };
    // The classic form of an icon image: a bitmap of twice the height (the
    // colours, bottom row first, then the transparency mask).
    auto bitmap = [](QColor color) {
        // A 40-byte BITMAPINFOHEADER: header size 40, width 16, height 32 (colour rows plus mask
        // rows), 1 plane, 32 bits per pixel.
        std::string dib(40, '\0');
        windows_exe::Put32(dib, 0, 40);
        windows_exe::Put32(dib, 4, 16);
        windows_exe::Put32(dib, 8, 32);
        windows_exe::Put16(dib, 12, 1);
        windows_exe::Put16(dib, 14, 32);
        for (int pixel = 0; pixel < 16 * 16; ++pixel)
            dib += {char(color.blue()), char(color.green()), char(color.red()), char(0xFF)};
        // The mask has 16 rows of 4 bytes each (16 bits padded to a 32-bit row), all zero.
        return dib + std::string(16 * 4, '\0');
    };
    dir.Write("game/Kordax.exe", windows_exe::Executable({{16, 16, png(Qt::red)}}));
    dir.Write("game/classic.exe", windows_exe::Executable({{16, 16, bitmap(Qt::green)}}));
    dir.Write("game/wide.exe", windows_exe::Executable({{16, 16, png(Qt::blue)}}, true));
    dir.Write("game/plain.exe", windows_exe::Executable({}));
    dir.Write("tool", "#!/bin/sh\n");
    // Samples the centre pixel of the icon drawn at 16x16; the images are solid, so this pixel
    // stands for the whole image.
    auto centre = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage().pixelColor(8, 8); };
    const QColor game = centre(GenericGameIcon());
    const std::vector<std::pair<std::string, QColor>> cases = {
        {dir.Path() + "game/Kordax.exe +connect 1.2.3.4", Qt::red},
        {"\"" + dir.Path() + "game/wide.exe\"", Qt::blue},
        {dir.Path() + "game/classic.exe", Qt::green},
        {dir.Path() + "game/plain.exe", game},  // a Windows program without an icon
        {dir.Path() + "tool -x", game},
        {dir.Path() + "missing.exe", game},
    };
    // The generic icon's centre must differ from red, so the red case cannot pass by falling back
    // to the generic icon.
    EXPECT_NE(game, QColor(Qt::red));
    for (const auto& [path, colour] : cases)
        EXPECT_EQ(centre(LaunchProgramIcon(path)), colour) << path;
}
