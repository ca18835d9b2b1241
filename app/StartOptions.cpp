/*
 * Turns the arguments after the program name into a StartOptions value in one left-to-right pass.
 * --check-all and --news-page set fields. --help, --version, or a --news-page without a usable
 * value stop the pass at once, with text to print and an exit code. Arguments it does not know are
 * passed over, so they stay for Qt.
 */
#include "app/StartOptions.h"

#include "platform/Version.h"

namespace {
const char* const kUsage =
    "Usage: KordaxVuraza [--check-all] [--news-page URL] [Qt options]\n"
    "Kordax Rarizu: lists of Kordax game servers, measured by ICMP echo and by\n"
    "the game's own query, with the game network's web lobby beside them.\n"
    "\n"
    "  --check-all        check every server of the list shown at start, so the\n"
    "                     automatic refresh measures them every two seconds\n"
    "  --news-page URL    show this page in the news strip\n"
    "  --version          print the version and end\n"
    "  --help             print this text and end\n"
    "\n"
    "Settings (KordaxVuraza.cfg) and server lists (KordaxServers.cfg) live in the\n"
    "program's folder, or in ~/.config/kordax-rarizu when that folder is not\n"
    "yours to write (an installed program); KORDAX_APP_DIR names another folder.\n"
    "One instance runs per user: a second start brings its window to the front.\n";
}  // namespace

StartOptions ReadStartOptions(const std::vector<std::string>& args) {
    StartOptions options;
    // Sets the ending fields and returns a copy of options, so each early exit also carries the
    // options read before it.
    auto end = [&options](int code, std::string text) {
        options.bEnd = true;
        options.nExitCode = code;
        options.sOutput = std::move(text);
        return options;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The first --help or --version ends the pass; arguments after it are not looked at.
        if (arg == "--help" || arg == "-h")
            return end(0, kUsage);
        if (arg == "--version")
            return end(0, "Kordax Rarizu " + CompiledFileVersion() + "\n");
        if (arg == "--check-all") {
            options.bCheckAll = true;
        } else if (arg == "--news-page") {
            // Both a missing value and an empty one end with code 2 and the usage text. For
            // example, {"--news-page"} gives i + 1 = 1 >= size 1.
            if (i + 1 >= args.size() || args[i + 1].empty())
                return end(2, std::string("KordaxVuraza: --news-page wants a URL\n") + kUsage);
            // Advancing i here consumes the URL, so it is never read as an option; a later
            // --news-page replaces an earlier one.
            options.sNewsPage = args[++i];
        }
    }
    return options;
}
