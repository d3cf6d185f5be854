/*
 * The tests build journal records in memory, write or format them, read them back, and compare the
 * result with what a reader or the check should see. Two helpers supply the lines of a chip: a
 * reservation line and a final line that carry the same operation name. The first tests cover one
 * line as text and JSON, then the journal file with its header, torn lines and appends. The later
 * ones hand records and the state of a code range to the check, and compare its findings and the
 * closing line of its report. Each test works on its own records or its own temporary directory,
 * so their order does not matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "production/journal_check.h"
#include "production/journal_file.h"
#include "production/journal_json.h"
#include "support/temp_dir.h"

namespace quillon {
namespace {

// Builds the final line of an operation. The default steps are the full sequence with every step
// good, so a caller passes steps only to describe a chip that took another course. Time, station
// and sync codes are the same for every record; tests that look for a code must tell records apart
// by operation, code, steps or verdict.
JournalRecord Chip(
    const char* operation, std::uint32_t code, const char* verdict,
    std::vector<JournalStep> steps = {
        {kStepBurn, true}, {kStepReserve, true}, {kStepRecord, true}, {kStepVerify, true}, {kStepRecordVerify, true}}) {
  JournalRecord record;
  record.time = "2026-12-15 09:30:00";
  record.operation = operation;
  record.kind = "auto";
  record.station = "line-3";
  record.programmer = "/dev/hidraw2";
  record.chipModel = "KV5512";
  record.rollnum = code;
  record.sync4 = 0xA1B2C3D4;
  record.sync3 = 0xB2C3D4;
  record.steps = std::move(steps);
  record.verdict = verdict;
  return record;
}

// The line written before the final one: burn and reserve are done, nothing is known yet about the
// chip. Without a later Chip line under the same operation, the check counts its code as
// interrupted.
JournalRecord Reserved(const char* operation, std::uint32_t code) {
  return Chip(operation, code, kVerdictReserved, {{kStepBurn, true}, {kStepReserve, true}});
}

// Two extremes go through the same round trip: a record with every column filled, including text
// that needs quoting, and one where the chip data was never set.
TEST(JournalRecordTest, LinesReadBackAsWritten) {
  JournalRecord full = Chip("20261215093000-41-1", 0x1A2B, kVerdictPassed);
  full.kind = "查空测试";
  full.station = "工位 \"A\", line 3";
  full.programmer = "emulator:/tmp/box\r\nsecond line";
  full.chipId = "5512";
  full.imageMd5 = "98e9b3c78313018893a8c6a203b038ed";
  full.start = 0;
  full.length = 16384;
  full.durationMs = 7290;
  // The code, sync codes, start and length stay unset here. They must come back as unset, not as
  // zero, because zero is a valid start, as the full record shows.
  JournalRecord bare;
  bare.time = "2026-12-15 09:30:01";
  bare.operation = "20261215093001-41-2";
  bare.kind = "erase";
  bare.steps = {{kStepErase, false}};
  bare.verdict = VerdictOf(bare.steps);

  for (const JournalRecord& record : {full, bare}) {
    const std::string line = FormatJournalLine(record);
    ASSERT_TRUE(line.ends_with("\r\n"));
    // The LF found first is also the last character, so the CR LF inside the programmer text
    // cannot have reached the line as it stood.
    EXPECT_EQ(line.find('\n'), line.size() - 1) << "one record, one line";
    // The parser takes a line without its end, so the two characters CR LF are cut off first.
    const auto back = ParseJournalLine(std::string_view(line).substr(0, line.size() - 2));
    ASSERT_TRUE(back) << line;
    JournalRecord expected = record;
    // The one field that does not come back unchanged: CR and LF each turn into a space, which
    // gives the two spaces before "second line". The bare record has an empty programmer and takes
    // the other branch.
    expected.programmer = record.programmer == full.programmer ? "emulator:/tmp/box  second line" : "";
    // Comparing the formatted lines covers all columns at once.
    EXPECT_EQ(FormatJournalLine(*back), FormatJournalLine(expected));
    EXPECT_EQ(back->verdict, record.verdict);
    EXPECT_EQ(back->rollnum, record.rollnum);
  }
  // The verdict is derived from the steps: the single failed erase step gives its name to the
  // text.
  EXPECT_EQ(bare.verdict, "failed at erase");
  // A field with a comma or a quote is wrapped in quotes and its inner quotes are doubled, while
  // the plain kind before it stays bare.
  EXPECT_TRUE(FormatJournalLine(full).starts_with(
      "2026-12-15 09:30:00,20261215093000-41-1,查空测试,\"工位 \"\"A\"\", line 3\","));
  // In JSON, unset numbers are null but unset texts are empty strings, and the duration is 0
  // rather than null.
  EXPECT_EQ(
      JournalRecordJson(bare),
      "{\"time\":\"2026-12-15 09:30:01\",\"operation\":\"20261215093001-41-2\",\"kind\":\"erase\",\"station\":\"\","
      "\"programmer\":\"\",\"chip_model\":\"\",\"chip_id\":\"\",\"image_md5\":\"\",\"start\":null,\"length\":null,"
      "\"rolling_code\":null,\"sync4\":null,\"sync3\":null,\"steps\":[{\"step\":\"erase\",\"ok\":false}],"
      "\"verdict\":\"failed at erase\",\"duration_ms\":0}");
}

// The first append has to create the file with byte order mark and header, the second must add its
// line only.
TEST(JournalFileTest, AppendsWithOneHeaderAndReadsBack) {
  testing::TempDir dir;
  const std::filesystem::path path = dir.Path() / kJournalFileName;
  std::string error;
  ASSERT_TRUE(AppendJournalRecord(path, Reserved("op-1", 0x1000), error)) << error;
  ASSERT_TRUE(AppendJournalRecord(path, Chip("op-1", 0x1000, kVerdictPassed), error)) << error;
  const std::string bytes = testing::TempDir::ReadFile(path);
  EXPECT_TRUE(bytes.starts_with("\xEF\xBB\xBF" + std::string(kJournalHeader) + "\r\n"));
  // The first and the last place of the header are the same, so it occurs once.
  EXPECT_EQ(bytes.find(kJournalHeader), bytes.rfind(kJournalHeader));
  const JournalContents contents = ReadJournal(path);
  ASSERT_TRUE(contents.opened);
  EXPECT_TRUE(contents.problems.empty());
  ASSERT_EQ(contents.records.size(), 2U);
  EXPECT_TRUE(contents.records[0].Reserved());
  EXPECT_TRUE(contents.records[1].Passed());

  EXPECT_TRUE(ReadJournal(dir.Path() / "none.csv").opened) << "no journal yet is an empty journal";
  // Appending creates a file but no directory: with the parent folder absent it fails and fills in
  // the error.
  EXPECT_FALSE(AppendJournalRecord(dir.Path() / "missing" / "j.csv", Reserved("op-2", 1), error));
  EXPECT_FALSE(error.empty());
}

// A bad line costs only itself. The records in front of it and behind it are still returned, and
// each skipped line is reported with its number.
TEST(JournalFileTest, TornLastLineAndStrayLinesAreSkippedAndReported) {
  const std::string good = FormatJournalLine(Chip("op-1", 0x1000, kVerdictPassed));
  // Forty characters end long before the CR LF, so this line has no line end.
  const std::string torn = FormatJournalLine(Reserved("op-2", 0x1001)).substr(0, 40);
  const JournalContents contents =
      ParseJournal("\xEF\xBB\xBF" + std::string(kJournalHeader) + "\r\n" + good + "not,a,record\n" + good + torn);
  EXPECT_EQ(contents.records.size(), 2U);
  EXPECT_TRUE(contents.tornLastLine);
  EXPECT_EQ(contents.problems,
            (std::vector<std::string>{"line 3: not a journal record, skipped", "line 5: torn (no line end), skipped"}));
  // LF line ends, as a file passed through another tool may have.
  std::string lf = good;
  // Removes the CR and leaves the LF. The text parsed next has no header either, and both records
  // are still found.
  lf.erase(lf.size() - 2, 1);
  EXPECT_EQ(ParseJournal(lf + lf).records.size(), 2U);
}

// Power lost while a line was written leaves it without its line end; the next record starts a line of its own
// and is read, whatever the torn bytes were.
TEST(JournalFileTest, ARecordAppendedAfterATornLineIsRead) {
  const std::string head = "\xEF\xBB\xBF" + std::string(kJournalHeader) + "\r\n";
  const std::string first = FormatJournalLine(Reserved("op-1", 0x1000));
  const std::string torn = FormatJournalLine(Chip("op-1", 0x1000, kVerdictPassed));
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t recordsBefore;  // complete records in front of the appended one
  };
  // The third case lacks just its LF, so the record is complete and counts: two before the append.
  // In the last case 12 bytes are the 3-byte mark and 9 characters of the header, with no record
  // at all.
  const std::vector<Case> cases = {
      {"cut inside a field", head + first + torn.substr(0, 30), 1},
      {"cut inside the quoted station", head + first + torn.substr(0, torn.find("line-3") + 3), 1},
      {"cut before its LF", head + first + torn.substr(0, torn.size() - 1), 2},
      {"cut inside the header", head.substr(0, 12), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    const std::filesystem::path path = dir.WriteFile(kJournalFileName, c.bytes);
    std::string error;
    ASSERT_TRUE(AppendJournalRecord(path, Reserved("op-2", 0x1001), error)) << error;
    const JournalContents contents = ReadJournal(path);
    // The torn line is no longer the last one: the append ended it before writing its own.
    EXPECT_FALSE(contents.tornLastLine);
    ASSERT_EQ(contents.records.size(), c.recordsBefore + 1);
    EXPECT_EQ(contents.records.back().operation, "op-2");
    EXPECT_EQ(contents.records.back().rollnum, 0x1001U);
    const std::string bytes = testing::TempDir::ReadFile(path);
    // The CR LF in front shows that the new record starts on its own line, also when the file
    // already ended in a lone CR.
    EXPECT_TRUE(bytes.ends_with("\r\n" + FormatJournalLine(Reserved("op-2", 0x1001)))) << bytes;
  }
}

// One journal, the range file's next code, and what the check must find. Duplicates and a file
// behind the journal make the result fail; interrupted and unverified codes are reported but leave
// it ok.
struct CheckCase {
  const char* name;
  std::vector<JournalRecord> records;
  std::uint32_t next;
  bool ok;
  std::vector<std::uint32_t> duplicates;
  std::size_t interrupted;
  std::size_t unverified;
  bool fileBehind;
};

// GoogleTest finds this by argument type, so it must stay in the namespace of CheckCase. It makes
// a failing case print its name.
void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }

class JournalCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(JournalCheckTest, ProvesOneCodePerGoodChip) {
  const CheckCase& c = GetParam();
  // Both bounds belong to the range; only the next code varies between cases.
  const CodeRangeState file{0x1000, 0x1FFF, c.next};
  const JournalCheck check = CheckJournal(c.records, file);
  EXPECT_EQ(check.Ok(), c.ok);
  EXPECT_EQ(check.duplicates, c.duplicates);
  EXPECT_EQ(check.interrupted.size(), c.interrupted);
  EXPECT_EQ(check.unverified.size(), c.unverified);
  EXPECT_EQ(check.fileBehind, c.fileBehind);
  const std::string report = FormatJournalCheck(check, file);
  EXPECT_TRUE(report.ends_with(c.ok ? "result: ok\n" : "result: FAILED\n")) << report;
}

// Code 0x1000 with these steps may be used again: the last step returned it after the record could
// not be verified.
const std::vector<JournalStep> kGivenBack{{kStepBurn, true},   {kStepReserve, true},       {kStepRecord, true},
                                          {kStepVerify, true}, {kStepRecordVerify, false}, {kStepGiveBack, true}};
// No verify step, so even a passed verdict leaves the code unverified.
const std::vector<JournalStep> kBurnOnly{{kStepBurn, true}, {kStepReserve, true}, {kStepRecord, true}};

// The cases differ in small ways that decide the result. With 0x1001 on a passed chip, a next code
// of 0x1002 is right, while 0x1001 would be handed out twice, so the file is behind. A code given
// back may be next again, or appear on a second chip, without being a duplicate. In the last case
// operation "v" has no burn step; its verify steps settle the code burnt under "a".
INSTANTIATE_TEST_SUITE_P(
    Journals, JournalCheckTest,
    ::testing::Values(
        CheckCase{"clean run",
                  {Reserved("a", 0x1000), Chip("a", 0x1000, kVerdictPassed), Reserved("b", 0x1001),
                   Chip("b", 0x1001, kVerdictPassed)},
                  0x1002,
                  true,
                  {},
                  0,
                  0,
                  false},
        CheckCase{"planted duplicate",
                  {Reserved("a", 0x1000), Chip("a", 0x1000, kVerdictPassed), Reserved("b", 0x1000),
                   Chip("b", 0x1000, kVerdictPassed)},
                  0x1001,
                  false,
                  {0x1000},
                  0,
                  0,
                  false},
        CheckCase{"file behind the journal",
                  {Reserved("a", 0x1000), Chip("a", 0x1000, kVerdictPassed), Reserved("b", 0x1001),
                   Chip("b", 0x1001, kVerdictPassed)},
                  0x1001,
                  false,
                  {},
                  0,
                  0,
                  true},
        CheckCase{"interrupted code is skipped, not behind",
                  {Reserved("a", 0x1000), Chip("a", 0x1000, kVerdictPassed), Reserved("b", 0x1001)},
                  0x1002,
                  true,
                  {},
                  1,
                  0,
                  false},
        CheckCase{
            "an interrupted code the file hands out again", {Reserved("a", 0x1000)}, 0x1000, false, {}, 1, 0, true},
        CheckCase{"given back and taken by the next chip",
                  {Reserved("a", 0x1000), Chip("a", 0x1000, "failed at record-verify", kGivenBack),
                   Reserved("b", 0x1000), Chip("b", 0x1000, kVerdictPassed)},
                  0x1001,
                  true,
                  {},
                  0,
                  0,
                  false},
        CheckCase{"given back is not behind",
                  {Reserved("a", 0x1000), Chip("a", 0x1000, "failed", kGivenBack)},
                  0x1000,
                  true,
                  {},
                  0,
                  0,
                  false},
        CheckCase{"burnt but never verified",
                  {Reserved("a", 0x1000), Chip("a", 0x1000, kVerdictPassed, kBurnOnly)},
                  0x1001,
                  true,
                  {},
                  0,
                  1,
                  false},
        CheckCase{"burnt, then verified on its own",
                  {Reserved("a", 0x1000), Chip("a", 0x1000, kVerdictPassed, kBurnOnly),
                   Chip("v", 0x1000, kVerdictPassed, {{kStepVerify, true}, {kStepRecordVerify, true}})},
                  0x1001,
                  true,
                  {},
                  0,
                  0,
                  false}),
    [](const ::testing::TestParamInfo<CheckCase>& param) {
      // GoogleTest accepts letters, digits and underscores in these names, so "clean run" becomes
      // "clean_run". Two case names that differ only in punctuation would collide.
      std::string name = param.param.name;
      for (char& ch : name) {
        // The cast matters because isalnum is undefined for a negative char.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST(JournalCheckCountTest, CodesWithoutAnyLineAreCounted) {
  const JournalCheck check =
      CheckJournal({Reserved("a", 0x1005), Chip("a", 0x1005, kVerdictPassed)}, CodeRangeState{0x1000, 0x1FFF, 0x1008});
  EXPECT_EQ(check.unrecorded, 7U);  // 1000..1007 less 1005
  // Two lines of one operation make one chip.
  EXPECT_EQ(check.passedChips, 1U);
}

// A code the file handed out whose reservation line never reached the journal (the station was killed between the
// two writes, or the journal could not be written) may sit on a chip: the check names every such code.
TEST(JournalCheckCountTest, CodesWithoutAnyLineAreNamed) {
  // The report lines are searched as parts of the report, so one entry may span several lines and
  // prove that nothing stands between them.
  struct Case {
    const char* name;
    std::vector<JournalRecord> records;
    CodeRangeState file;
    std::vector<CodeSpan> spans;
    std::vector<std::string> reportLines;
  };
  // Codes count as handed out from the start of the range up to the one before Next. With Next at
  // 0x1003, the lines for 0x0FFF and 0x1005 fall outside and cover nothing. In the last case Next
  // is 0 after the wrap, which has to mean that all three codes are gone, not none.
  const std::vector<Case> cases = {
      {"none missing",
       {Reserved("a", 0x1000), Chip("a", 0x1000, kVerdictPassed)},
       {0x1000, 0x1FFF, 0x1001},
       {},
       {"codes below Next rollnum without any record: 0\nhighest"}},
      {"one lone code between two chips",
       {Reserved("a", 0x1000), Chip("a", 0x1000, kVerdictPassed), Reserved("c", 0x1002),
        Chip("c", 0x1002, kVerdictPassed)},
       {0x1000, 0x1FFF, 0x1003},
       {{0x1001, 0x1001}},
       {"codes below Next rollnum without any record: 1\n  00001001\n"}},
      {"a run at the start and one at the end",
       {Reserved("a", 0x1005), Chip("a", 0x1005, kVerdictPassed)},
       {0x1000, 0x1FFF, 0x1008},
       {{0x1000, 0x1004}, {0x1006, 0x1007}},
       {"codes below Next rollnum without any record: 7\n  00001000-00001004 (5 codes)\n"
        "  00001006-00001007 (2 codes)\n"}},
      {"lines outside the range name nothing",
       {Reserved("a", 0x0FFF), Reserved("b", 0x1001), Reserved("z", 0x1005)},
       {0x1000, 0x1FFF, 0x1003},
       {{0x1000, 0x1000}, {0x1002, 0x1002}},
       {"  00001000\n  00001002\n"}},
      {"a range used up to the last 32-bit code",
       {Reserved("a", 0xFFFFFFFE)},
       {0xFFFFFFFD, 0xFFFFFFFF, 0},  // "Next rollnum" wrapped past the top
       {{0xFFFFFFFD, 0xFFFFFFFD}, {0xFFFFFFFF, 0xFFFFFFFF}},
       {"  FFFFFFFD\n  FFFFFFFF\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const JournalCheck check = CheckJournal(c.records, c.file);
    EXPECT_EQ(check.unrecordedSpans, c.spans);
    // Both ends of a span count: 0x1000 to 0x1004 is 5 codes, and with 0x1006 to 0x1007 the sum is
    // 7. The 64-bit type keeps a span over all 32-bit codes from wrapping to 0.
    std::uint64_t named = 0;
    for (const CodeSpan& span : c.spans) named += std::uint64_t{span.last} - span.first + 1;
    EXPECT_EQ(check.unrecorded, named);
    const std::string report = FormatJournalCheck(check, c.file);
    for (const std::string& line : c.reportLines) EXPECT_NE(report.find(line), std::string::npos) << report;
  }
}

}  // namespace
}  // namespace quillon
