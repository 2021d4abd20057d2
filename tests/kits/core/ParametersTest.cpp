/*
 * Checks how a parameter list is written as JSON and as plain text. The parameterised cases
 * compare the exact output and then run it through an independent parser, so an expected string
 * that is itself malformed would also be caught.
 */
#include "kits/core/Parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

namespace kits {
namespace {

struct JsonCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits or
  // underscores.
  const char* name;
  ParamValue value;
  const char* json;  // the value as written
};

class ParameterJson : public ::testing::TestWithParam<JsonCase> {};

TEST_P(ParameterJson, IsValidJsonThatKeepsTheValue) {
  const JsonCase& c = GetParam();
  Parameters parameters;
  parameters.Set("k", c.value);
  const std::string json = ToJson(parameters);
  EXPECT_EQ(json, std::string("{\"k\":") + c.json + "}");
  // With exceptions turned off, the parser marks bad input as discarded instead of throwing.
  EXPECT_FALSE(nlohmann::json::parse(json, nullptr, false).is_discarded()) << json;
}

// JSON has no NaN, so it is written as null. Bytes that are not valid UTF-8 each become U+FFFD (EF
// BF BD): two stray bytes give two marks.
INSTANTIATE_TEST_SUITE_P(
    Values, ParameterJson,
    ::testing::Values(
        JsonCase{"Whole", int64_t{-5}, "-5"}, JsonCase{"Fraction", 1.99, "1.99"},
        JsonCase{"Flag", true, "true"}, JsonCase{"NotANumber", std::nan(""), "null"},
        JsonCase{"QuotesAndBackslash", std::string("say \"hi\" \\o/"), R"("say \"hi\" \\o/")"},
        JsonCase{"ControlCharacters", std::string("a\nb\x01", 4), R"("a\u000ab\u0001")"},
        JsonCase{"Utf8Kept", std::string("Алина ⛸"), "\"Алина ⛸\""},
        JsonCase{"StrayBytesReplaced", std::string("ok\xff\xc3"), "\"ok\xEF\xBF\xBD\xEF\xBF\xBD\""},
        JsonCase{"Overlong", std::string("\xc0\xaf"), "\"\xEF\xBF\xBD\xEF\xBF\xBD\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Parameters, KeepTheOrderTheyWereSetInAndTheKindOfEachValue) {
  Parameters parameters{{"b", 1}, {"a", "x"}};
  // Setting a key again replaces its value and kind but keeps its place, so b still comes before
  // a.
  parameters.Set("b", 2.5);
  parameters.Set("c", 7);
  EXPECT_EQ(ToJson(parameters), R"({"b":2.5,"a":"x","c":7})");
  EXPECT_EQ(ToJson(std::nullopt), "{}");
  EXPECT_EQ(TextOf(*parameters.Find("c")), "7");
  EXPECT_EQ(TextOf(*parameters.Find("b")), "2.5");
}

}  // namespace
}  // namespace kits
