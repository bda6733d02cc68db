// DryRunPrinterTest.cpp: the dry run's lines, from a file read and from a chart made by hand.
#include <gtest/gtest.h>

#include "OsuText.h"
#include "library/DryRunPrinter.h"
#include "library/OsuChartReader.h"

using library::DryRunPrinter;

namespace {

TEST(DryRunPrinter, PrintsAReadFileLineByLine) {
  const auto result = library::OsuChartReader::read(library_test::readFixture("seven_keys.osu"), "seven_keys.osu");
  ASSERT_TRUE(result.ok);
  // The notes sharing 1500 and those sharing 2000 come out by lane. A long note counts as one
  // object, so nine note lines, two of them long, give objects=9.
  EXPECT_EQ(DryRunPrinter::print(result.music.charts[0]),
            "chart format=osu difficulty=Hard 7K objects=9\n"
            "note time=1000 lane=0 kind=tap\n"
            "note time=1250 lane=1 kind=tap\n"
            "note time=1500 lane=2 kind=long end=2250\n"
            "note time=1500 lane=3 kind=tap\n"
            "note time=1750 lane=4 kind=tap\n"
            "note time=2000 lane=5 kind=long end=2500\n"
            "note time=2000 lane=6 kind=tap\n"
            "note time=2250 lane=6 kind=tap\n"
            "note time=2500 lane=0 kind=tap\n"
            "remark ignored=scroll-speed-points count=1\n");
}

TEST(DryRunPrinter, SortsByTimeThenLaneAndKeepsEachLineOneLine) {
  library::imported_chart_t chart;
  chart.format = "bms";
  // The newline and the tab each become a space; the tab's space and the separator before objects=
  // make the double space expected below.
  chart.difficultyName = "two\nlines\t";
  // Out of time order, and out of lane order at 2000. The third value is the end time; a note
  // without one prints as a tap.
  chart.notes = {{2000, 4}, {-20, 6, 500}, {2000, 1}};
  chart.remarks = {"dropped=scratch count=2", "odd\rremark"};
  EXPECT_EQ(DryRunPrinter::print(chart),
            "chart format=bms difficulty=two lines  objects=3\n"
            "note time=-20 lane=6 kind=long end=500\n"
            "note time=2000 lane=1 kind=tap\n"
            "note time=2000 lane=4 kind=tap\n"
            "remark dropped=scratch count=2\n"
            "remark odd remark\n");
}

}  // namespace
