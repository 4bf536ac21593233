// Replaces regular-expression matches in one name at a time with PCRE2 in UTF mode that tolerates
// invalid UTF-8. The constructor compiles the pattern once, creates two match contexts that differ
// only in their match limit, and stamps the result with a generation number. A replacement made
// only of literal text and group references is read into pieces and expanded by the code's own
// matching loop; any other replacement goes to pcre2_substitute. Each thread passes its own
// RegexWork, whose match data is rebuilt whenever the generation differs, and whose output buffer
// is reused from name to name.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "engine/regex_replace.h"

#include <pcre2.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "platform/file_name_text.h"

namespace qm {

namespace {

// Deleters for unique_ptr, one per PCRE2 object, so each early return in the constructor frees
// whatever was created up to that point.
struct CodeFree {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct CompileContextFree {
    void operator()(pcre2_compile_context* context) const { pcre2_compile_context_free(context); }
};
struct MatchContextFree {
    void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
};
struct MatchDataFree {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

using CodePtr = std::unique_ptr<pcre2_code, CodeFree>;
using CompileContextPtr = std::unique_ptr<pcre2_compile_context, CompileContextFree>;
using MatchContextPtr = std::unique_ptr<pcre2_match_context, MatchContextFree>;
using MatchDataPtr = std::unique_ptr<pcre2_match_data, MatchDataFree>;

// pcre2_get_error_message returns a negative value for an unknown code or a buffer that is too
// small; the text then falls back to the bare number. A non-negative result is the length without
// the terminating zero.
std::string errorMessage(int code) {
    PCRE2_UCHAR buffer[256];
    const int length = pcre2_get_error_message(code, buffer, sizeof buffer);
    if (length < 0)
        return "error " + std::to_string(code);
    return std::string(reinterpret_cast<const char*>(buffer), static_cast<size_t>(length));
}

// These codes mean a resource limit stopped the match, not that the pattern or replacement is
// unusable. Callers then return LimitReached and leave the text as it was.
bool isLimit(int code) {
    return code == PCRE2_ERROR_MATCHLIMIT || code == PCRE2_ERROR_DEPTHLIMIT ||
           code == PCRE2_ERROR_HEAPLIMIT || code == PCRE2_ERROR_JIT_STACKLIMIT;
}

// PCRE2 takes unsigned 8-bit code units, so the bytes are viewed in place without a copy and must
// outlive the call.
PCRE2_SPTR bytesOf(std::string_view text) {
    return reinterpret_cast<PCRE2_SPTR>(text.data());
}

// Every compiled pattern has its own number, so that a thread's match data, sized for one
// pattern's groups, is never taken for another pattern's at the same address.
std::atomic<uint64_t> g_nextGeneration{1};

}  // namespace

// Shared read-only by every thread of a preview. matchContext carries kMatchLimit and lightContext
// carries kLightMatchLimit; both have the same depth limit.
struct RegexReplace::Compiled {
    CodePtr code;
    MatchContextPtr matchContext;
    MatchContextPtr lightContext;
    uint64_t generation = 0;
};

// Owned by one thread. matchData fits the pattern whose generation is stored beside it, and out is
// the reusable output buffer.
struct RegexWork::State {
    MatchDataPtr matchData;
    uint64_t generation = 0;
    std::string out;
};

RegexWork::RegexWork() : m_state(std::make_unique<State>()) {}
RegexWork::~RegexWork() = default;
RegexWork::RegexWork(RegexWork&&) noexcept = default;
RegexWork& RegexWork::operator=(RegexWork&&) noexcept = default;

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx). For "aé" (61 C3 A9), 3 bytes
// give 2 characters and 2 bytes also give 2, since C3 is counted. bytes is clamped to the text
// size first.
size_t CharactersBefore(std::string_view text, size_t bytes) {
    bytes = std::min(bytes, text.size());
    return static_cast<size_t>(
        std::count_if(text.begin(), text.begin() + static_cast<ptrdiff_t>(bytes),
                      [](char c) { return (static_cast<uint8_t>(c) & 0xC0) != 0x80; }));
}

RegexReplace::RegexReplace(std::string_view pattern, std::string_view replacement,
                           bool ownExpansion)
    : m_replacement(replacement) {
    CompileContextPtr compileContext(pcre2_compile_context_create(nullptr));
    MatchContextPtr matchContext(pcre2_match_context_create(nullptr));
    MatchContextPtr lightContext(pcre2_match_context_create(nullptr));
    // When any context cannot be created, m_compiled stays null. valid() is then false and apply
    // returns Unchanged for every name.
    if (!compileContext || !matchContext || !lightContext) {
        m_error.message = errorMessage(PCRE2_ERROR_NOMEMORY);
        return;
    }
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    // Names are matched as the bytes they are: a name with undecodable bytes matches in its
    // valid stretches and keeps the rest untouched.
    CodePtr code(pcre2_compile(bytesOf(pattern), pattern.size(),
                               PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &errorCode, &errorOffset,
                               compileContext.get()));
    // errorOffset counts bytes of the pattern; it is turned into characters so it matches what the
    // user sees.
    if (!code) {
        m_error.message = errorMessage(errorCode);
        m_error.offset = CharactersBefore(pattern, errorOffset);
        return;
    }
    // Machine code where this PCRE2 has it; the interpreter gives the same matches otherwise.
    (void)pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE);
    pcre2_set_match_limit(matchContext.get(), kMatchLimit);
    pcre2_set_depth_limit(matchContext.get(), kDepthLimit);
    pcre2_set_match_limit(lightContext.get(), kLightMatchLimit);
    pcre2_set_depth_limit(lightContext.get(), kDepthLimit);
    m_compiled = std::make_unique<Compiled>();
    m_compiled->code = std::move(code);
    m_compiled->matchContext = std::move(matchContext);
    m_compiled->lightContext = std::move(lightContext);
    // Relaxed ordering is enough here, because only uniqueness of the number matters.
    m_compiled->generation = g_nextGeneration.fetch_add(1, std::memory_order_relaxed);
    // readPieces looks up capture counts and group names in the compiled code, so it runs only
    // after m_compiled is set. When it fails, the replacement is left to pcre2_substitute.
    m_ownExpansion = ownExpansion && readPieces(replacement);
}

bool RegexReplace::readPieces(std::string_view replacement) {
    // PCRE2 refuses a replacement that is no valid UTF-8; so does it here, through PCRE2.
    for (size_t at = 0; at < replacement.size();) {
        // An undecodable byte decodes into the escaped-byte range. Such a replacement is refused
        // here so that pcre2_substitute reports the invalid UTF-8.
        size_t length = 1;
        const wchar_t c = DecodeFileNameChar(replacement, at, length);
        if (c >= kEscapedByteFirst && c <= kEscapedByteLast)
            return false;
        at += length;
    }
    uint32_t groups = 0;
    pcre2_pattern_info(m_compiled->code.get(), PCRE2_INFO_CAPTURECOUNT, &groups);
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto isNameChar = [&](char c) {
        return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c);
    };
    std::vector<Piece> pieces;
    std::string literal;
    // Flushes the pending literal as one piece, then adds the group. The result always alternates
    // literal, group, literal, with possibly empty literals.
    const auto addGroup = [&](uint64_t group) {
        if (group > groups)
            return false;  // PCRE2 says what is wrong
        pieces.push_back({std::move(literal), -1});
        literal.clear();
        pieces.push_back({{}, static_cast<int>(group)});
        return true;
    };
    for (size_t i = 0; i < replacement.size();) {
        const char c = replacement[i++];
        // Backslashes carry case changes and escapes, which only PCRE2's extended substitution
        // handles.
        if (c == '\\')
            return false;
        if (c != '$') {
            literal += c;
            continue;
        }
        // "$$" stands for a single literal dollar sign.
        if (i < replacement.size() && replacement[i] == '$') {
            literal += '$';
            ++i;
            continue;
        }
        const bool braced = i < replacement.size() && replacement[i] == '{';
        if (braced)
            ++i;
        size_t end = i;
        uint64_t group = 0;
        if (end < replacement.size() && isDigit(replacement[end])) {
            // The loop stops once the number exceeds the group count, so it cannot overflow. With
            // 3 groups, "$123" reads 1 and then 12, stops, and leaves '3' for the check below,
            // which refuses it.
            while (end < replacement.size() && isDigit(replacement[end]) && group <= groups)
                group = group * 10 + static_cast<uint64_t>(replacement[end++] - '0');
        } else if (braced && end < replacement.size() && !isDigit(replacement[end])) {
            while (end < replacement.size() && isNameChar(replacement[end]))
                ++end;
            if (end == i)
                return false;
            const std::string name(replacement.substr(i, end - i));
            const int number =
                pcre2_substring_number_from_name(m_compiled->code.get(), bytesOf(name));
            if (number < 0)
                return false;  // unknown, or a name that several groups share
            group = static_cast<uint64_t>(number);
        } else {
            // A '$' at the end, or one followed by any other character, goes to PCRE2 for its
            // verdict.
            return false;
        }
        if (end < replacement.size() && isDigit(replacement[end]))
            return false;  // a number too large for any group
        if (braced) {
            if (end >= replacement.size() || replacement[end] != '}')
                return false;
            ++end;
        }
        if (!addGroup(group))
            return false;
        i = end;
    }
    // The trailing literal is always added, even when it is empty.
    pieces.push_back({std::move(literal), -1});
    m_pieces = std::move(pieces);
    return true;
}

RegexReplace::~RegexReplace() = default;

RegexOutcome RegexReplace::apply(std::string& text, RegexWork& work, RegexError& failure,
                                 bool light) const {
    if (!m_compiled)
        return RegexOutcome::Unchanged;
    return m_ownExpansion ? expand(text, work, failure, light)
                          : substitute(text, work, failure, light);
}

namespace {

// Rebuilds the match data when the thread last used another pattern or has none yet. Returns null
// when allocation fails.
pcre2_match_data* matchDataFor(pcre2_code* code, uint64_t generation, MatchDataPtr& data,
                               uint64_t& dataGeneration) {
    if (dataGeneration != generation || !data) {
        data.reset(pcre2_match_data_create_from_pattern(code, nullptr));
        dataGeneration = generation;
    }
    return data.get();
}

}  // namespace

RegexOutcome RegexReplace::expand(std::string& text, RegexWork& work, RegexError& failure,
                                  bool light) const {
    RegexWork::State& state = *work.m_state;
    pcre2_code* code = m_compiled->code.get();
    pcre2_match_context* context =
        light ? m_compiled->lightContext.get() : m_compiled->matchContext.get();
    pcre2_match_data* data =
        matchDataFor(code, m_compiled->generation, state.matchData, state.generation);
    if (data == nullptr) {
        failure.message = errorMessage(PCRE2_ERROR_NOMEMORY);
        return RegexOutcome::Failed;
    }
    const PCRE2_SPTR subject = bytesOf(text);
    const size_t length = text.size();
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
    std::string& out = state.out;
    bool matched = false;
    // options is nonzero only for the retry that follows an empty match.
    size_t start = 0;
    uint32_t options = 0;
    // pcre2_substitute's global loop: after an empty match the next one may not be empty at
    // the same place; failing that, one character is copied and the search goes on after it.
    for (;;) {
        const int rc = pcre2_match(code, subject, length, start, options, data, context);
        // A failed retry copies one whole character (lead byte plus continuation bytes) and
        // resumes a normal search. For "x*" on "ab" with replacement "R", this yields "RaRbR". A
        // plain no-match, or reaching the end, ends the loop.
        if (rc == PCRE2_ERROR_NOMATCH) {
            if (options == 0 || start >= length)
                break;
            const size_t from = start++;
            while (start < length && (text[start] & 0xC0) == 0x80)
                ++start;
            out.append(text, from, start - from);
            options = 0;
            continue;
        }
        // out is assigned to text only at the end, so returning here leaves text as it was.
        if (rc < 0) {
            if (isLimit(rc))
                return RegexOutcome::LimitReached;
            failure.message = errorMessage(rc);
            return RegexOutcome::Failed;
        }
        // \K in a lookahead can end a match before it starts: PCRE2 says what it makes of it.
        if (ovector[1] < ovector[0] || ovector[0] < start)
            return substitute(text, work, failure, light);
        // out is cleared only at the first match, so names without one never touch the buffer left
        // over from earlier names.
        if (!matched) {
            matched = true;
            out.clear();
        }
        // Copies the unmatched stretch between the previous match end and this match.
        out.append(text, start, ovector[0] - start);
        for (const Piece& piece : m_pieces) {
            if (piece.group < 0) {
                out += piece.literal;
                continue;
            }
            const size_t g = static_cast<size_t>(piece.group);
            // A group that took no part in the match adds nothing, just as
            // PCRE2_SUBSTITUTE_UNSET_EMPTY does on the other path.
            if (ovector[2 * g] != PCRE2_UNSET)
                out.append(text, ovector[2 * g], ovector[2 * g + 1] - ovector[2 * g]);
        }
        start = ovector[1];
        // After an empty match, the next attempt at the same place must be anchored and non-empty.
        options = ovector[0] == ovector[1] ? PCRE2_ANCHORED | PCRE2_NOTEMPTY_ATSTART : 0;
    }
    if (!matched)
        return RegexOutcome::Unchanged;
    // Appends everything after the last match.
    out.append(text, start, std::string::npos);
    text.assign(out);
    return RegexOutcome::Replaced;
}

RegexOutcome RegexReplace::substitute(std::string& text, RegexWork& work, RegexError& failure,
                                      bool light) const {
    RegexWork::State& state = *work.m_state;
    pcre2_code* code = m_compiled->code.get();
    pcre2_match_context* context =
        light ? m_compiled->lightContext.get() : m_compiled->matchContext.get();
    // Does the same as matchDataFor, inline.
    if (state.generation != m_compiled->generation || !state.matchData) {
        state.matchData.reset(pcre2_match_data_create_from_pattern(code, nullptr));
        state.generation = m_compiled->generation;
        if (!state.matchData) {
            failure.message = errorMessage(PCRE2_ERROR_NOMEMORY);
            return RegexOutcome::Failed;
        }
    }
    // The first match alone tells most names apart: those without one stop here, and the
    // substitution below goes on from it rather than matching it again.
    const int matched =
        pcre2_match(code, bytesOf(text), text.size(), 0, 0, state.matchData.get(), context);
    if (matched == PCRE2_ERROR_NOMATCH)
        return RegexOutcome::Unchanged;
    if (matched < 0) {
        if (isLimit(matched))
            return RegexOutcome::LimitReached;
        failure.message = errorMessage(matched);
        return RegexOutcome::Failed;
    }
    constexpr uint32_t kOptions = PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_EXTENDED |
                                  PCRE2_SUBSTITUTE_UNSET_EMPTY | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH;
    // An initial guess of twice the text, plus the replacement, plus 64 bytes. The buffer only
    // ever grows.
    if (state.out.size() < text.size() * 2 + m_replacement.size() + 64)
        state.out.resize(text.size() * 2 + m_replacement.size() + 64);
    PCRE2_SIZE length = state.out.size();
    // PCRE2_SUBSTITUTE_MATCHED reuses the first match already held in the match data instead of
    // matching again.
    int rc = pcre2_substitute(code, bytesOf(text), text.size(), 0,
                              kOptions | PCRE2_SUBSTITUTE_MATCHED, state.matchData.get(), context,
                              bytesOf(m_replacement), m_replacement.size(),
                              reinterpret_cast<PCRE2_UCHAR*>(state.out.data()), &length);
    if (rc == PCRE2_ERROR_NOMEMORY) {
        // length is what the whole output needs; the match data has moved on, so the
        // substitution starts again from the first match.
        state.out.resize(length + 1);
        length = state.out.size();
        rc = pcre2_substitute(code, bytesOf(text), text.size(), 0, kOptions, state.matchData.get(),
                              context, bytesOf(m_replacement), m_replacement.size(),
                              reinterpret_cast<PCRE2_UCHAR*>(state.out.data()), &length);
    }
    // For a bad replacement, PCRE2 leaves length at the byte offset of the problem in the
    // replacement. Any larger value is reported as offset 0.
    if (rc < 0) {
        if (isLimit(rc))
            return RegexOutcome::LimitReached;
        failure.message = errorMessage(rc);
        failure.inReplacement = true;
        failure.offset =
            length <= m_replacement.size() ? CharactersBefore(m_replacement, length) : 0;
        return RegexOutcome::Failed;
    }
    // length excludes the terminating zero, so exactly the output bytes are copied into text.
    text.assign(state.out.data(), length);
    return RegexOutcome::Replaced;
}

}  // namespace qm
