#include "foundation/text/regexmatch.h"

#include <cstdint>
#include <memory>
#include <string>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "foundation/log/logger.h"
#include "foundation/text/regexatomic.h"

namespace stdext {

namespace {

// The matcher keeps its backtracking state on the heap; these bound the work and the memory of
// one search, so a pathological pattern ends the list instead of the program.
constexpr uint32_t MatchLimit = 10'000'000;
constexpr uint32_t DepthLimit = 100'000;
constexpr uint32_t HeapLimitKib = 64 * 1024;
// The steps (pattern items tried) of all the searches of one call together: up to 10,000
// searches each within the limits above could still take minutes.
constexpr uint64_t CallStepBudget = 20'000'000;

// Long texts are searched by the compiled (JIT) matcher, whose compile time pays back only over
// many bytes. It has its own small stack and counts its match limit its own way: when a search
// reaches either, it and the rest of the call go to the interpreter, so that what a call finds
// and where it gives up stay the interpreter's. The step budget counts both alike.
constexpr std::size_t JitMinTextBytes = 64 * 1024;

// The grammar of scripts' patterns: bytes, "." stopping at line ends, "$" only at the very end,
// \u and \x escapes and back references to unset groups as the scripts' grammar reads them.
// The automatic callouts before each item count the steps.
constexpr uint32_t CompileOptions = PCRE2_ALT_BSUX | PCRE2_MATCH_UNSET_BACKREF | PCRE2_DOLLAR_ENDONLY | PCRE2_AUTO_CALLOUT;

struct CodeDeleter {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataDeleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
struct MatchContextDeleter {
    void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
};
struct CompileContextDeleter {
    void operator()(pcre2_compile_context* context) const { pcre2_compile_context_free(context); }
};

std::unique_ptr<pcre2_code, CodeDeleter> compile(std::string_view pattern)
{
    // Not of the scripts' grammar: refused like any invalid pattern.
    if(writesAtomicMatching(pattern))
        return nullptr;
    const std::unique_ptr<pcre2_compile_context, CompileContextDeleter> context(pcre2_compile_context_create(nullptr));
    if(!context)
        return nullptr;
    pcre2_set_newline(context.get(), PCRE2_NEWLINE_ANYCRLF);
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    return std::unique_ptr<pcre2_code, CodeDeleter>(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                                                  CompileOptions, &error, &errorOffset, context.get()));
}

// Whether the pattern reads the text as UTF-8, as a leading (*UTF) asks.
bool isUtf(const pcre2_code* code)
{
    uint32_t options = 0;
    return pcre2_pattern_info(code, PCRE2_INFO_ALLOPTIONS, &options) != 0 || (options & PCRE2_UTF) != 0;
}

// The steps left to the call, and where the search attempt being counted started and last
// stood. A step is an item tried plus the characters it took: a repeat that gives nothing back
// (possessive, or in a lookaround, which is atomic) scans its whole run before the next item's
// callout, and that run must count as it costs.
struct StepCount
{
    uint64_t left = CallStepBudget;
    PCRE2_SIZE attemptStart = PCRE2_UNSET;
    PCRE2_SIZE position = 0;

    // Each search's positions are offsets into its own remainder of the text.
    void beginSearch() { attemptStart = PCRE2_UNSET; }
};

int countStep(pcre2_callout_block* block, void* count)
{
    StepCount& steps = *static_cast<StepCount*>(count);
    if(block->start_match != steps.attemptStart) {
        steps.attemptStart = block->start_match;
        steps.position = block->start_match;
    }
    const uint64_t taken = block->current_position > steps.position ? block->current_position - steps.position : 0;
    steps.position = block->current_position;
    if(steps.left <= taken) {
        steps.left = 0;
        return PCRE2_ERROR_CALLOUT;
    }
    steps.left -= taken + 1;
    return 0;
}

// The limits of each search, and the step count shared by all of them.
std::unique_ptr<pcre2_match_context, MatchContextDeleter> limitedContext(StepCount& steps)
{
    std::unique_ptr<pcre2_match_context, MatchContextDeleter> context(pcre2_match_context_create(nullptr));
    if(context) {
        pcre2_set_match_limit(context.get(), MatchLimit);
        pcre2_set_depth_limit(context.get(), DepthLimit);
        pcre2_set_heap_limit(context.get(), HeapLimitKib);
        pcre2_set_callout(context.get(), countStep, &steps);
    }
    return context;
}

std::string failureText(int error)
{
    if(error == PCRE2_ERROR_CALLOUT)
        return fmt::format("the searches took more than {} steps", CallStepBudget);
    PCRE2_UCHAR message[256];
    if(pcre2_get_error_message(error, message, sizeof(message)) < 0)
        return {};
    return reinterpret_cast<const char*>(message);
}

void logGaveUp(int error, std::size_t matches, std::size_t textSize)
{
    g_logger.warningFormatted("regexMatch gave up after {} matches on a text of {} bytes: {}", matches, textSize,
                              failureText(error));
}

} // namespace

std::vector<std::vector<std::string>> regexMatch(std::string_view text, std::string_view pattern)
{
    std::vector<std::vector<std::string>> matches;
    if(text.empty() || pattern.empty())
        return matches;

    const auto code = compile(pattern);
    StepCount steps;
    const auto context = limitedContext(steps);
    if(!code || !context)
        return matches;
    const std::unique_ptr<pcre2_match_data, MatchDataDeleter> data(pcre2_match_data_create_from_pattern(code.get(), nullptr));
    if(!data)
        return matches;

    bool jit = text.size() >= JitMinTextBytes && pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE) == 0;
    // The compiled matcher's direct entry skips pcre2_match's checks of its arguments, of which a
    // UTF pattern needs one: that the text is valid UTF-8.
    const bool direct = jit && !isUtf(code.get());
    std::string_view rest = text;
    const auto search = [&] {
        const auto subject = reinterpret_cast<PCRE2_SPTR>(rest.data());
        steps.beginSearch();
        if(jit && direct)
            return pcre2_jit_match(code.get(), subject, rest.size(), 0, 0, data.get(), context.get());
        return pcre2_match(code.get(), subject, rest.size(), 0, jit ? 0 : PCRE2_NO_JIT, data.get(), context.get());
    };
    while(matches.size() < static_cast<std::size_t>(RegexMaxMatches)) {
        int found = search();
        if(jit && (found == PCRE2_ERROR_JIT_STACKLIMIT || found == PCRE2_ERROR_MATCHLIMIT)) {
            jit = false;
            found = search();
        }
        if(found == PCRE2_ERROR_NOMATCH)
            break;
        if(found <= 0) {
            // A limit reached or an error: the list ends here, and the caller learns that it
            // may be short rather than complete.
            logGaveUp(found, matches.size(), text.size());
            break;
        }
        const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(data.get());
        const uint32_t pairs = pcre2_get_ovector_count(data.get());
        std::vector<std::string>& entry = matches.emplace_back();
        entry.reserve(pairs);
        for(uint32_t i = 0; i < pairs; ++i) {
            const PCRE2_SIZE start = offsets[2 * i];
            if(start == PCRE2_UNSET || i >= static_cast<uint32_t>(found))
                entry.emplace_back();
            else
                entry.emplace_back(rest.substr(start, offsets[2 * i + 1] - start));
        }
        // A new search in the text after the match: "^" holds at each remainder's start.
        rest.remove_prefix(offsets[1]);
    }
    return matches;
}

} // namespace stdext
