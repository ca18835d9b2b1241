// The playlist pages: startup.htm in the game folder with a row per server of
// the current list, and a small refresh page per server in Servers/.
#include "config/IConfig.h"
#include "platform/AppDir.h"
#include "platform/FileSystem.h"
#include "platform/KordaxError.h"
#include "serverlists/ServerColumns.h"
#include "serverlists/ServerLists.h"
#include "util/StringUtils.h"
#include "util/Utils.h"

#include <algorithm>

namespace {
std::string TextCell(const char* width, const std::string& value) {
    return std::string("  <TD width=\"") + width + "\" height=\"19\"><center><font color=\"#008080\"><font size=-1>" +
           value + "</font></font></center></TD>\r\n";
}

std::string NumberCell(const char* width, const std::string& value) {
    return std::string("  <TD width=\"") + width + "\" height=\"19\"> <center><font color=\"#008080\"><font size=-1>" +
           value + "</font></font></center></TD>\r\n";
}

// The page's columns after the game name, which links to the server: the
// view's captions and cells, but the dedicated column is spelled out a little
// more, and the loss keeps a blank before its "%".
struct PageColumn {
    ServerColumn column;
    const char* width;
    const char* caption = ColumnInfo(column).caption;
};
const PageColumn kPageColumns[] = {
    {ServerColumn::GameType, "100"}, {ServerColumn::Dedicated, "130", "Dedic."},
    {ServerColumn::Skins, "100"},    {ServerColumn::Players, "110"},
    {ServerColumn::Min, "100"},      {ServerColumn::Max, "100"},
    {ServerColumn::Avg, "100"},      {ServerColumn::Loss, "100"},
};

std::string PageCell(const ServerData& server, const PageColumn& c) {
    if (c.column == ServerColumn::Loss)
        return NumberCell(c.width, std::to_string(StoredNumber(server, c.column)) + " %");
    const std::string text = StringUtils::HtmlEscaped(CellText(server, c.column));
    return IsMeasurement(c.column) ? NumberCell(c.width, text) : TextCell(c.width, text);
}

std::string HeaderCell(const char* width, const char* caption) {
    return std::string("  <TH ALIGN=\"CENTER\" WIDTH=\"") + width +
           "\" height=\"19\"><font color=\"#00FF00\"><u><font size=-1>" + caption + "</font></u></font></TH>\r\n";
}

// The key in a server page's title, which the game reads: its "&"s stay as the
// key has them, but no angle bracket may end the title or start markup.
std::string TitleText(const std::string& key) {
    std::string text;
    for (const char c : key)
        text += c == '<' ? std::string("&lt;") : c == '>' ? std::string("&gt;") : std::string(1, c);
    return text;
}

std::string BrowseLink(const std::string& link, const char* text, bool spacer) {
    std::string out = "<a href=\"" + link + "\"><font color=\"#008080\"><font size=0>" + text + "</font></font></a>";
    if (spacer)
        out += "<font color=\"#008080\",> </font><font ,>&nbsp;&nbsp; </font>";
    return out + "\r\n";
}

// The server's row of the start page (appended to page), and its own page,
// which the row links to unless the server is a stats server.
void AppendPlaylistRow(std::string& page, const ServerData& server, int index, const std::string& joinStatsLink) {
    const std::string pagePath = GetAppDir() + "Servers/KordaxVuraza" + std::to_string(index) + ".htm";
    const std::string link = server.m_bIsStat ? joinStatsLink + std::to_string(server.m_nRid) : "file://" + pagePath;
    page += "<TR>\r\n";
    page += "  <TD width=\"200\" height=\"19\"><font color=\"#0000FF\"><a href=\"" + link +
            "\"><font color=\"#008080\"><font size=-1>" +
            StringUtils::HtmlEscaped(CellText(server, ServerColumn::GameName)) + "</font></font></a></font></TD>\r\n";
    for (const PageColumn& column : kPageColumns)
        page += PageCell(server, column);
    page += "</TR>\r\n";

    WriteFileReplacing(pagePath,
                       "<HTML>\r\n<HEAD>\r\n<META http-equiv=\"refresh\" CONTENT=10;URL=\"startup.htm\">\r\n"
                       "<TITLE>\r\n\t[" +
                           TitleText(server.m_sVexaIP) + "]\r\n</TITLE>\r\n</HEAD>\r\n<BODY>\r\n</BODY>\r\n</HTML>\r\n",
                       false);
}
}  // namespace

void ServerList::WritePlaylist() const {
    const IConfig& config = IConfig::Instance();
    const std::string folder = config.Get(kKordaxFolder);
    if (folder.empty() || !PathExists(folder))
        throw KordaxError("Kordax Folder does not exist !\r\nPath:" + folder);
    const std::string title = "Kordax Rarizu";
    const std::string playStats = config.Get(kPlayStatsLink);
    const std::string browseVexa = config.Get(kBrowseVexaLink);
    const std::string browsePublic = config.Get(kBrowsePublicLink);
    const std::string browsePrivate = config.Get(kBrowsePrivateLink);
    std::string loginLink = playStats, loginText = "Login To Play Stats";
    if (config.Get(kUseExpressLogin)) {
        loginLink = config.Get(kLoginStatsLink) + "&Name=" + config.Get(kStatLoginName) +
                    "&Password=" + config.Get(kStatPassword);
        loginText = "Express Login To Play Stats";
    }

    std::string page =
        "<HTML>\r\n<BODY BGCOLOR=\"#000000\" TEXT=\"#dec6b3\">\r\n<TITLE>" + title + "</TITLE>\r\n<br>\r\n<b>\r\n";
    page += "<center><font color=\"#00FF00\"><u><font size=3>" + title + "</font></u></font><br><br>\r\n";
    page += "<a href=\"" + loginLink + "\"><font color=\"#008080\"><font size=0>" + loginText +
            "</font></font></a><br><br>\r\n";
    page += BrowseLink(browseVexa, "Browse Vexa Games", true);
    page += BrowseLink(browsePublic, "Browse Public Games", true);
    page += BrowseLink(browsePrivate, "Browse Private Games", false);
    page +=
        "<TABLE width=\"500\" height=\"50\" style=\"border-collapse: collapse\" cellpadding=\"0\" "
        "cellspacing=\"0\">\r\n</center>\r\n";
    page += std::string(
                "<TR>\r\n  <TH ALIGN=\"LEFT\" WIDTH=\"200\" height=\"19\"><font color=\"#00FF00\"><u><font "
                "size=-1>") +
            ColumnInfo(ServerColumn::GameName).caption + "</font></u></font></TH>\r\n";
    for (const PageColumn& column : kPageColumns)
        page += HeaderCell(column.width, column.caption);
    page += "</TR>\r\n</b>\r\n";

    DeleteFilesByMask(GetAppDir() + "Servers/", "KordaxVuraza*.htm");
    // Read only where a stats server links to its stats page.
    const bool anyStats =
        std::any_of(m_Items.begin(), m_Items.end(), [](const auto& item) { return item->Data().m_bIsStat; });
    const std::string joinStatsLink = anyStats ? config.Get(kJoinStatsLink) : std::string();
    for (size_t i = 0; i < m_Items.size(); ++i)
        AppendPlaylistRow(page, m_Items[i]->Data(), int(i), joinStatsLink);
    page += "</TABLE>\r\n</BODY>\r\n</HTML>";
    // The start page is written last and whole: a failure on the way leaves the old one intact.
    WriteFileReplacing(folder + "startup.htm", page);
}

void ServerLists::WriteCurrentPlaylist() const {
    if (const ServerList* list = GetCurrentList())
        list->WritePlaylist();
}
