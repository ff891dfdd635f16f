// The input-script language alone: what a line means, what it may not
// hold, how lines are read and how a line is quoted in a message.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include "replay/script.h"

namespace {

// Gives the text back as an open file at its start, for the caller to close; closing also removes
// it. tmpfile() opens in binary mode, so the carriage returns in a test's text reach the reader
// unchanged.
FILE* textFile(const std::string& text)
{
    FILE* f = tmpfile();
    fwrite(text.data(), 1, text.size(), f);
    rewind(f);
    return f;
}

}  // namespace

TEST(Script, LinesAndTheStepsTheyAre)
{
    // For a line that must be refused only ok counts: its command, numbers and path are never
    // compared.
    struct Case {
        const char* line;
        bool ok;
        ScriptCommand command;
        int64_t a, b;
        const char* path;
    };
    // The numbers sit at the edges of their ranges. A frame count may go up to INT64_MAX, while a
    // key stops at INT32_MAX, so 2147483648 is refused. A # starts a comment even inside a word,
    // which makes a.png the whole path of the shot, and a command in capitals is not known.
    const Case cases[] = {
        {"", true, SCRIPT_NOTHING, 0, 0, ""},
        {"   # only a comment", true, SCRIPT_NOTHING, 0, 0, ""},
        {"frames 9223372036854775807", true, SCRIPT_FRAMES, INT64_MAX, 0, ""},
        {"\tkey\t32 # space", true, SCRIPT_KEY, 32, 0, ""},
        {"click -2147483648 2147483647", true, SCRIPT_CLICK, INT32_MIN, INT32_MAX, ""},
        {"tap 0 479", true, SCRIPT_TAP, 0, 479, ""},
        {"tap 3", false, SCRIPT_TAP, 0, 0, ""},
        {"shot a.png#b.png", true, SCRIPT_SHOT, 0, 0, "a.png"},
        {"close\r", true, SCRIPT_CLOSE, 0, 0, ""},
        // One field too many is as wrong as one too few.
        {"key 32 33 34 35", false, SCRIPT_KEY, 0, 0, ""},
        {"frames 1 2", false, SCRIPT_FRAMES, 0, 0, ""},
        {"mouse 1 2 3", false, SCRIPT_MOUSE, 0, 0, ""},
        {"close now", false, SCRIPT_CLOSE, 0, 0, ""},
        {"pass 1", false, SCRIPT_PASS, 0, 0, ""},
        {"dump a.json b.json", false, SCRIPT_DUMP, 0, 0, ""},
        {"mouse 1", false, SCRIPT_MOUSE, 0, 0, ""},
        {"frames -1", false, SCRIPT_FRAMES, 0, 0, ""},
        {"key 2147483648", false, SCRIPT_KEY, 0, 0, ""},
        {"Key 32", false, SCRIPT_NOTHING, 0, 0, ""},
    };
    for (const Case& c : cases) {
        ScriptStep step;
        bool ok = parseScriptLine(c.line, &step);
        EXPECT_EQ(ok, c.ok) << c.line;
        // When the two disagree, the check above has already failed and the step's fields would
        // say nothing more.
        if (ok && c.ok) {
            EXPECT_EQ(step.command, c.command) << c.line;
            EXPECT_EQ(step.a, c.a) << c.line;
            EXPECT_EQ(step.b, c.b) << c.line;
            EXPECT_EQ(step.path, c.path) << c.line;
        }
    }
}

// What the recorder writes, both readers read back as the same step.
TEST(Script, EveryStepFormatsToALineThatParsesBack)
{
    // Fields a command does not use stay 0 or empty, as the parser leaves them; any other value
    // there would be lost in the line and fail the comparison.
    const ScriptStep steps[] = {
        {SCRIPT_FRAMES, 0, 0, ""},          {SCRIPT_KEY, -5, 0, ""},      {SCRIPT_HOLD, 40, 0, ""},
        {SCRIPT_RELEASE, INT32_MAX, 0, ""}, {SCRIPT_MOUSE, 639, 479, ""}, {SCRIPT_CLICK, 0, -1, ""},
        {SCRIPT_ACTIVATE, 1, 0, ""},        {SCRIPT_CLOSE, 0, 0, ""},     {SCRIPT_SHOT, 0, 0, "s.png"},
        {SCRIPT_DUMP, 0, 0, "d.json"},      {SCRIPT_START, 49, 0, ""},    {SCRIPT_LOSE, 0, 0, ""},
        {SCRIPT_PASS, 0, 0, ""},            {SCRIPT_FRAME, 0, 0, ""},     {SCRIPT_TAP, 320, 240, ""},
    };
    for (const ScriptStep& s : steps) {
        std::string line = formatScriptStep(s);
        ScriptStep back;
        // Ends the test here if the line is refused, since there would be no step to compare.
        ASSERT_TRUE(parseScriptLine(line, &back)) << line;
        EXPECT_EQ(back.command, s.command) << line;
        EXPECT_EQ(back.a, s.a) << line;
        EXPECT_EQ(back.b, s.b) << line;
        EXPECT_EQ(back.path, s.path) << line;
    }
}

// A line longer than any script's is refused once that much of it is read;
// a long comment is read past, and the next line is still a line.
TEST(Script, LongLinesAreCutOffNotStored)
{
    // With the word and its space the line is 17 characters over the limit.
    std::string endless(SCRIPT_LINE_MOST + 10, '7');
    FILE* f = textFile("frames " + endless + "\nkey 1\n");
    std::string line;
    EXPECT_EQ(readScriptLine(f, &line), SCRIPT_READ_TOO_LONG);
    // The part read so far is handed back, exactly as long as the limit, so that a message can
    // quote it.
    EXPECT_EQ(line.size(), SCRIPT_LINE_MOST);
    fclose(f);

    // The line is three times too long, but only in its comment, so it counts as a line and its
    // start is kept within the limit.
    f = textFile("pass #" + std::string(3 * SCRIPT_LINE_MOST, 'x') + "\r\nkey 1\r\n\nlast");
    EXPECT_EQ(readScriptLine(f, &line), SCRIPT_READ_LINE);
    EXPECT_LE(line.size(), SCRIPT_LINE_MOST);
    EXPECT_EQ(line.compare(0, 6, "pass #"), 0);
    // What follows the long comment: a line whose carriage return is dropped, an empty line that
    // still counts as one, and a last line with no line end.
    const char* const rest[] = {"key 1", "", "last"};
    for (const char* want : rest) {
        EXPECT_EQ(readScriptLine(f, &line), SCRIPT_READ_LINE);
        EXPECT_EQ(line, want);
    }
    // The end is reported only by the read after the last line, not together with it.
    EXPECT_EQ(readScriptLine(f, &line), SCRIPT_READ_END);
    fclose(f);
}

TEST(Script, QuotedTextIsShortAndHoldsNoControlBytes)
{
    EXPECT_EQ(quoteScriptText("frames x"), "frames x");
    // The length of 10 is given because the text holds a zero byte, where a plain C string would
    // end.
    EXPECT_EQ(quoteScriptText(std::string("a\x1b[2Jb\rc\0d", 10)), "a\\x1b[2Jb\\x0dc\\x00d");
    // Ten megabytes of control bytes must still give at most 64 characters, escapes and closing
    // dots included.
    std::string quoted = quoteScriptText(std::string(10 * 1024 * 1024, '\x1b'));
    EXPECT_LE(quoted.size(), 64u);
    EXPECT_EQ(quoted.compare(0, 8, "\\x1b\\x1b"), 0);
    EXPECT_EQ(quoted.substr(quoted.size() - 3), "...");
    // Bytes from 0x80 up must be escaped too. Reading them as unsigned keeps 0xff from turning
    // negative, and the space before "bytes" ends the \x01 escape, which would otherwise take the
    // b as a hex digit.
    for (unsigned char c : quoteScriptText("\xff\x80\x7f\x01 bytes"))
        EXPECT_TRUE(c >= 0x20 && c < 0x7f) << (int)c;
}
