// The log keeps a bounded tail in memory, cuts runaway lines, and keeps the
// designers' detail lines out of the default output.

#include "platform/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Exercises the static Log through its captured lines, which outlive a single test. The fixture
// therefore starts a test with a silent console and an empty capture, and ends it with verbose
// mode off, so that no line or setting reaches the next one.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    Log::ClearCaptured();
  }
  void TearDown() override {
    Log::SetVerbose(false);
    Log::ClearCaptured();
  }
};

TEST_F(LogTest, KeepsOnlyTheLatestLinesOfALongRun) {
  const int written = static_cast<int>(Log::kTailLines) * 20 + 7;
  for (int i = 0; i < written; ++i) Log::Info("line " + std::to_string(i));
  const std::vector<LogLine>& tail = Log::Captured();
  ASSERT_FALSE(tail.empty());
  EXPECT_LE(tail.size(), Log::kTailLines);
  // The lower bound lets the log drop up to half of its tail at one go rather than one line per
  // write.
  EXPECT_GE(tail.size(), Log::kTailLines / 2);
  EXPECT_EQ(tail.back().text, "line " + std::to_string(written - 1));
  // Oldest first, and nothing missing inside the tail.
  const int first = written - static_cast<int>(tail.size());
  for (size_t i = 0; i < tail.size(); ++i)
    ASSERT_EQ(tail[i].text, "line " + std::to_string(first + static_cast<int>(i)));
}

TEST_F(LogTest, CutsARunawayLine) {
  Log::Error(std::string(10 * Log::kLineBytes, 'x'));
  ASSERT_EQ(Log::Captured().size(), 1u);
  const std::string& text = Log::Captured()[0].text;
  // The 40 bytes over the limit leave room for the "line cut" notice.
  EXPECT_LT(text.size(), Log::kLineBytes + 40);
  EXPECT_EQ(text.compare(0, 10, "xxxxxxxxxx"), 0);
  EXPECT_NE(text.find("line cut"), std::string::npos);
}

TEST_F(LogTest, DetailLinesOnlyInVerboseMode) {
  int seen = 0;
  // The lambda holds seen by reference, so the sink has to be removed before this local ends.
  const int sink = Log::AddSink([&](const LogLine&) { ++seen; });
  Log::Detail("quiet");
  EXPECT_TRUE(Log::Captured().empty());
  Log::SetVerbose(true);
  Log::Detail("loud");
  Log::RemoveSink(sink);
  ASSERT_EQ(Log::Captured().size(), 1u);
  EXPECT_EQ(Log::Captured()[0].text, "loud");
  EXPECT_EQ(Log::Captured()[0].level, LogLevel::Info);
  EXPECT_EQ(seen, 1);
}

}  // namespace
