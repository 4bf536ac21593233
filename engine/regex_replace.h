#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Find and replace by a regular expression (PCRE2, reached from this pair of files only). A
// pattern is compiled once per preview and shared by the preview's threads; each thread matches
// with a RegexWork of its own.

namespace qm {

// Why a pattern or its replacement cannot be used: PCRE2's words, and how many characters of
// the pattern (or of the replacement) come before the place it stopped at.
struct RegexError {
    std::string message;  // empty: no error
    size_t offset = 0;
    bool inReplacement = false;

    bool any() const { return !message.empty(); }
};

// What a replacement did to one text.
enum class RegexOutcome {
    Unchanged,     // no match
    Replaced,      // every match replaced
    LimitReached,  // the match or depth limit stopped the matching: the text is left as it was
    Failed,        // the replacement could not be made (its error is reported): left as it was
};

// One thread's match data and output buffer.
class RegexWork {
public:
    RegexWork();
    ~RegexWork();
    RegexWork(RegexWork&&) noexcept;
    RegexWork& operator=(RegexWork&&) noexcept;

private:
    friend class RegexReplace;
    struct State;
    std::unique_ptr<State> m_state;
};

// A compiled pattern (UTF mode; names that are no valid UTF-8 are matched as far as they are
// valid, and their undecodable bytes are left intact) with its replacement, which may name
// groups ($1, ${name}, $0) and change case (\U, \L, \u, \l, \E). Every match is replaced.
class RegexReplace {
public:
    // pattern and replacement are UTF-8 bytes. ownExpansion false always hands the replacement
    // to PCRE2 (tests compare both ways).
    RegexReplace(std::string_view pattern, std::string_view replacement, bool ownExpansion = true);
    ~RegexReplace();
    RegexReplace(const RegexReplace&) = delete;
    RegexReplace& operator=(const RegexReplace&) = delete;

    // False when the pattern did not compile (error() says why).
    bool valid() const { return m_compiled != nullptr; }
    // Whether the replacement is expanded here rather than by pcre2_substitute.
    bool expandsItself() const { return m_ownExpansion; }
    const RegexError& error() const { return m_error; }

    // Replaces every match in text. Limits hit and failures leave text as it was; a failure
    // writes its reason to failure. Safe to call from several threads, each with its own work.
    // light matches under kLightMatchLimit, for a pattern that has already reached the limits.
    RegexOutcome apply(std::string& text, RegexWork& work, RegexError& failure,
                       bool light = false) const;

    // How many steps one match may take: far beyond what a pattern needs on a name of 255
    // characters unless it backtracks without end (a name that reaches it costs some tenths of
    // a millisecond).
    static constexpr unsigned kMatchLimit = 100000;
    static constexpr unsigned kDepthLimit = 2000;
    // The same, once a pattern has shown that it runs away: still plenty for a plain match.
    static constexpr unsigned kLightMatchLimit = 5000;

private:
    // A replacement of literal text and groups only ($n, ${n}, ${name}, $$; no backslash) is
    // read once into pieces and expanded here: pcre2_substitute reads it again for every name,
    // which costs several times the match itself. Anything else goes to pcre2_substitute.
    struct Piece {
        std::string literal;
        int group = -1;  // -1: the literal
    };
    bool readPieces(std::string_view replacement);
    RegexOutcome expand(std::string& text, RegexWork& work, RegexError& failure, bool light) const;
    RegexOutcome substitute(std::string& text, RegexWork& work, RegexError& failure,
                            bool light) const;

    std::vector<Piece> m_pieces;
    bool m_ownExpansion = false;
    struct Compiled;
    std::unique_ptr<Compiled> m_compiled;
    std::string m_replacement;
    RegexError m_error;
};

// The number of characters of a UTF-8 text in its first bytes bytes.
size_t CharactersBefore(std::string_view text, size_t bytes);

}  // namespace qm
