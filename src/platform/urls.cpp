#include <algorithm>
#include <cctype>

#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/log/logger.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view HttpScheme = "http://";
constexpr std::string_view HttpsScheme = "https://";
constexpr int32_t OpenDelayMillis = 50;

bool isControl(unsigned char c)
{
    return c < 0x20 || c == 0x7f;
}

// Characters an address may hold unescaped; blanks, quotes, "\", "|", "`", "<", ">" and the
// like never appear in one. Bytes above ASCII belong to international addresses.
bool isAddressCharacter(unsigned char c)
{
    if(c >= 0x80)
        return true;
    if(std::isalnum(c))
        return true;
    return std::string_view("-._~:/?#[]@!$&'()*+,;=%").find(static_cast<char>(c)) != std::string_view::npos;
}

bool isPlainText(std::string_view text)
{
    return std::none_of(text.begin(), text.end(), [](unsigned char c) { return isControl(c); });
}

} // namespace

std::optional<std::string> Platform::checkedUrl(std::string url)
{
    if(url.find(HttpScheme) == std::string::npos && url.find(HttpsScheme) == std::string::npos)
        url.insert(0, HttpScheme);

    std::string_view rest(url);
    if(rest.starts_with(HttpScheme))
        rest.remove_prefix(HttpScheme.size());
    else if(rest.starts_with(HttpsScheme))
        rest.remove_prefix(HttpsScheme.size());
    else
        return std::nullopt;

    // No host: what follows is a local path.
    if(rest.empty() || rest.front() == '/')
        return std::nullopt;
    if(!std::all_of(rest.begin(), rest.end(), [](unsigned char c) { return !isControl(c) && isAddressCharacter(c); }))
        return std::nullopt;
    return url;
}

bool Platform::openUrl(std::string url, bool now)
{
    const auto address = checkedUrl(std::move(url));
    if(!address) {
        g_logger.warning("Refused to open a text that is not a plain web address");
        return false;
    }
    return launchOpener(*address, now);
}

bool Platform::openDir(const std::string& path, bool now)
{
    if(path.empty() || !isPlainText(path))
        return false;
    std::error_code ec;
    // An absolute path never reads as an option of the opener.
    const fs::path real = fs::canonical(path, ec);
    if(ec || !fs::is_directory(real, ec)) {
        g_logger.warningFormatted("Refused to open '{}': not a directory", path);
        return false;
    }
    return launchOpener(real.string(), now);
}

bool Platform::launchOpener(const std::string& target, bool now)
{
    if(now)
        return launch("xdg-open", {target}, true);
    // Opened from the logic thread shortly after, whoever asked; only a failure then is logged.
    g_dispatcher.scheduleEvent(
        [this, target] {
            if(!launch("xdg-open", {target}, true))
                g_logger.error("Unable to start the desktop opener (xdg-open)");
        },
        OpenDelayMillis);
    return true;
}
