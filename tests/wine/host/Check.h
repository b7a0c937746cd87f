/*
 * WINE_CASE defines a function and a static Registrar whose constructor puts it in the registry
 * before main starts, so cases need no list of their own. runAll later calls the bodies, and the
 * expectation macros report to fail, which marks the running case as failed. EXPECT_EQ words its
 * message with the describe overloads at the end.
 */
#pragma once
// A very small test runner for the Windows programs that run under Wine,
// where GoogleTest is not built: named cases, expectations that count
// failures and keep going, and the closing "N passed, M failed" line.
#include <cstdio>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace winecheck {

struct Case {
    // Only the pointer is kept; WINE_CASE passes a string literal, which lasts as long as the
    // program.
    const char* name;
    std::function<void()> body;
};

std::vector<Case>& registry();
void fail(const char* file, int line, const std::string& what);

struct Registrar {
    Registrar(const char* name, std::function<void()> body) { registry().push_back({name, std::move(body)}); }
};

// Runs every registered case (or those whose name contains filter) and
// returns the process exit code: 0 when every case passed.
int runAll(const char* filter);

std::string quoted(const std::string& text);

}  // namespace winecheck

#define WINE_CONCAT2(a, b) a##b
// The ## operator does not expand its operands, so this extra step expands macro arguments before
// WINE_CONCAT2 joins them.
#define WINE_CONCAT(a, b) WINE_CONCAT2(a, b)
// Ends in an unfinished function header, so the braces written after WINE_CASE(name) become the
// body. The declaration comes first because the registrar refers to the function before it is
// defined.
#define WINE_CASE(name)                                                                      \
    static void WINE_CONCAT(caseBody_, name)();                                               \
    static const winecheck::Registrar WINE_CONCAT(caseRegistrar_, name)(#name,               \
                                                                        WINE_CONCAT(caseBody_, name)); \
    static void WINE_CONCAT(caseBody_, name)()

// The do-while makes the macro one statement that takes a semicolon, so it also works in an if
// without braces before an else.
#define EXPECT_TRUE(condition)                                                \
    do {                                                                      \
        if (!(condition)) winecheck::fail(__FILE__, __LINE__, #condition);   \
    } while (0)

// Both arguments are bound to references and so evaluated once, which matters when one is a call
// with effects. The text is built only on a mismatch.
#define EXPECT_EQ(expected, actual)                                                                  \
    do {                                                                                             \
        const auto& expectedValue_ = (expected);                                                     \
        const auto& actualValue_ = (actual);                                                         \
        if (!(expectedValue_ == actualValue_))                                                       \
            winecheck::fail(__FILE__, __LINE__,                                                      \
                            std::string(#actual " == " #expected ": got ") +                         \
                                winecheck::describe(actualValue_) + ", expected " +                  \
                                winecheck::describe(expectedValue_));                                \
    } while (0)

// Stops the current case when a precondition fails.
#define ASSERT_TRUE(condition)                                                \
    do {                                                                      \
        if (!(condition)) {                                                   \
            winecheck::fail(__FILE__, __LINE__, #condition);                  \
            return;                                                           \
        }                                                                     \
    } while (0)

namespace winecheck {
inline std::string describe(const std::string& text) { return quoted(text); }
// Without this overload a C string would be printed as an address by the pointer branch below.
inline std::string describe(const char* text) { return quoted(text != nullptr ? text : "(null)"); }
inline std::string describe(bool value) { return value ? "true" : "false"; }
// The first matching branch is used. A type that fits none reaches std::to_string, and does not
// compile if that cannot take it.
template <typename T>
std::string describe(const T& value) {
    if constexpr (std::is_pointer_v<T>) {
        char text[32];
        std::snprintf(text, sizeof(text), "%p", static_cast<const void*>(value));
        return text;
    } else if constexpr (std::is_floating_point_v<T>) {
        char text[48];
        // Nine significant digits are enough to tell any two different floats apart.
        std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(value));
        return text;
    } else if constexpr (std::is_enum_v<T>) {
        return std::to_string(static_cast<long long>(value));
    } else if constexpr (requires { value.begin(); value.end(); }) {
        std::string text = "{";
        for (const auto& item : value) {
            // The text is longer than the opening brace once an item is in, so 1 and 2 give {1, 2}
            // and an empty container gives {}.
            if (text.size() > 1) text += ", ";
            text += describe(item);
        }
        return text + "}";
    } else {
        return std::to_string(value);
    }
}
}  // namespace winecheck
