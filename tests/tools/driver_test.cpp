/*
 * Feeds scripts to the driver and checks its output, its error line and its status. runScript
 * gives a script to a new Driver over the small scene of fixtureScene and returns what it printed;
 * in these tests a game passes from one run to the next through a save path or an exported code.
 * Tests of saves on disk work in a temporary folder of their own, named after the process and
 * deleted before and after. The rest check the command line through parse, and compare README.md's
 * commands with the driver's own list.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/log.h"
#include "platform/scene.h"
#include "platform/touch_button.h"
#include "sim/driver.h"

namespace clutch {
namespace {

// A small scene: two rows with a button each, one hidden panel with a button.
std::unique_ptr<Scene> fixtureScene(const Services& services) {
    // The shapes serve the error cases: two buy_button elements make the bare name ambiguous,
    // close_btn is a button that isn't shown because its panel is off, and label is shown but is
    // no button.
    auto scene = std::make_unique<Scene>("Fixture", services);
    SceneElement& menu = scene->root().addChild("Menu");
    for (int i = 0; i < 2; ++i) {
        SceneElement& row = menu.addChild("Row" + std::to_string(i));
        row.addChild("buy_button").addComponent<TouchButton>();
    }
    SceneElement& panel = menu.addChild("Panel");
    panel.addChild("close_btn").addComponent<TouchButton>();
    panel.setActive(false);
    menu.addChild("label");
    return scene;
}

struct ScriptRun {
    int status;
    std::string out;
    std::string err;
};

ScriptRun runScript(const std::string& script, DriverOptions options = {}) {
    std::ostringstream out;
    std::ostringstream err;
    // The driver is handed the function, not a scene, since a script may launch more than once.
    // The name "script" passed to run is the one that opens the error lines, as in "script:2:".
    Driver driver(options, out, err, fixtureScene);
    std::istringstream in(script);
    const int status = driver.run(in, "script");
    return {status, out.str(), err.str()};
}

TEST(DriverTest, AnswersQueriesAndIgnoresCommentsAndBlankLines) {
    // Keys can be set and read before launch. get prints the type with the value, a string runs to
    // the end of its line with its spaces, and find lists matches by full path; set, launch and
    // frames print nothing.
    const ScriptRun r = runScript(
        "# set a case up before the game starts\n"
        "\n"
        "set Earnings float 5000.5\n"
        "set Name string two words\n"
        "get Earnings\n"
        "launch\n"
        "frames 3\n"
        "get Name\n"
        "get Nothing\n"
        "shown Row1/buy_button\n"
        "shown close_btn\n"
        "find buy_button\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "float 5000.5\n"
              "string two words\n"
              "missing\n"
              "true\n"
              "false\n"
              "Menu/Row0/buy_button\n"
              "Menu/Row1/buy_button\n");
}

TEST(DriverTest, StopsWithStatusTwoNamingTheLine) {
    struct Case {
        const char* script;
        const char* message;  // what the error line must contain
    } cases[] = {
        {"launch\nfly away\n", "script:2: unknown command \"fly\""},
        {"launch\ntap Row9/buy_button\n", "script:2: tap: no element matches \"Row9/buy_button\""},
        {"launch\n\ntap buy_button\n", "script:3: tap: \"buy_button\" matches 2 elements"},
        {"launch\ntap close_btn\n", "script:2: tap: Menu/Panel/close_btn is not shown"},
        {"launch\ntap label\n", "script:2: tap: Menu/label is not a button"},
        {"frames 3\n", "script:1: frames: the game is not running"},
        {"launch\nframes -1\n", "script:2: frames wants a whole number"},
        {"set K int 2147483648\n", "script:1: set K: \"2147483648\" is not a 32-bit int"},
        {"set K double 1\n", "script:1: set K: the type is int, float or string"},
        {"set-clock 2027-02-30T00:00:00\n", "script:1: set-clock wants YYYY-MM-DDTHH:MM:SS"},
        {"launch\nkill\ntap Row0/buy_button\n", "script:3: tap: the game is not running"},
        {"launch\ntouch 2000 10\n", "script:2: touch wants X Y"},
        // Counts and spans past the stated limits.
        {"launch\nframes 2147483647\n", "script:2: frames wants a whole number from 0 to 2160000"},
        {"launch\nframes 2160001\n", "script:2: frames wants a whole number from 0 to 2160000"},
        {"launch\nwait 1e10\n", "script:2: wait wants a number of seconds from 0 to 36000"},
        {"launch\nwait 36000.5\n", "script:2: wait wants a number of seconds from 0 to 36000"},
        {"launch\naway 1e15\n", "script:2: away wants a number of seconds from 0 to 3153600000"},
        {"launch\naway inf\n", "script:2: away wants a number of seconds from 0 to 3153600000"},
        {"launch\nsettle 1e300\n", "script:2: settle wants a number of seconds from 0 to 300"},
        {"launch\ntype Rockets\n", "script:2: type: the keyboard is not open"},
        {"launch\nsubmit\n", "script:2: submit: the keyboard is not open"},
        {"cancel\n", "script:1: cancel: the keyboard is not open"},
        {"pick-file /nonexistent/save.txt\n", "script:1: pick-file: cannot read \"/nonexistent/save.txt\""},
        {"device-language\n", "script:1: device-language wants a language name"},
    };
    for (const Case& c : cases) {
        const ScriptRun r = runScript(c.script);
        EXPECT_EQ(r.status, Driver::kScriptError) << c.script;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.script << " gave: " << r.err;
    }
}

TEST(DriverTest, LinesAfterAFailureDoNotRun) {
    const ScriptRun r = runScript("get A\nbogus\nget B\n");
    EXPECT_EQ(r.status, Driver::kScriptError);
    EXPECT_EQ(r.out, "missing\n");
}

TEST(DriverTest, ClockStandsStillWhileKilledUnlessSet) {
    DriverOptions options;
    options.local_start = *parseDateTimeText("2027-03-01T10:00:00");
    options.utc_offset_hours = 2;
    // Local time is UTC plus the offset, so 10:00 local is 08:00 UTC. wait 60 moves the clock to
    // 10:01, the kill leaves it there, and after set-clock only the 30 s away are added: launching
    // takes no time.
    const ScriptRun r = runScript(
        "launch\nwait 60\nclock\nkill\nclock\nset-clock 2027-03-02T09:00:00\nlaunch\naway 30\nclock\n", options);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "local 2027-03-01T10:01:00 utc 2027-03-01T08:01:00\n"
              "local 2027-03-01T10:01:00 utc 2027-03-01T08:01:00\n"
              "local 2027-03-02T09:00:30 utc 2027-03-02T07:00:30\n");
}

TEST(DriverTest, AwayAtItsLimitMovesTheClockAheadOnly) {
    // 3,153,600,000 s are 36,500 days. From 2027 to 2126 there are 24 leap days (2100 has none),
    // so the end falls 24 days short of 2127-01-01, on 2126-12-08.
    const ScriptRun r = runScript("launch\naway 3153600000\nclock\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // A hundred 365-day years after 2027-01-01, leap days making up the rest.
    EXPECT_EQ(r.out, "local 2126-12-08T00:00:00 utc 2126-12-08T00:00:00\n");
}

TEST(DriverTest, SqliteSaveOutlivesAKill) {
    const auto dir = std::filesystem::temp_directory_path() / ("clutch-driver-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    DriverOptions options;
    options.save_path = (dir / "save.sqlite").string();
    // Gems is read after the kill, so 10 must have outlived it. The 11 is set while no game runs
    // and the script ends without a kill; the second run, with a new Driver, still finds it.
    const ScriptRun first = runScript("launch\nset Gems int 10\nkill\nget Gems\nset Gems int 11\nlaunch\n", options);
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, "int 10\n");
    const ScriptRun second = runScript("get Gems\n", options);
    EXPECT_EQ(second.out, "int 11\n");
    std::filesystem::remove_all(dir);
}

// `log PREFIX` prints only the lines that start with the prefix, so a script
// pins the messages it means; the others are taken all the same.
TEST(DriverTest, ALogPrefixPrintsOnlyTheLinesThatStartWithIt) {
    std::ostringstream out;
    std::ostringstream err;
    // The lines are written while the scene is being built, so the log holds them once launch is
    // done. The third contains the prefix, but not at its start.
    Driver driver({}, out, err, [](const Services& services) {
        Log::write("push: first");
        Log::write("a line of chatter");
        Log::write("apush: not at the start");
        Log::write("push: second");
        return fixtureScene(services);
    });
    // The first log takes all lines and prints two; the bare log after it finds none left and
    // prints nothing, which is how the test sees that the others were taken.
    std::istringstream in("launch\nlog push:\nlog\n");
    EXPECT_EQ(driver.run(in, "script"), 0) << err.str();
    EXPECT_EQ(out.str(), "push: first\npush: second\n");
}

// A damaged save moved aside is one line in the log, not two.
TEST(DriverTest, ADamagedSaveIsReportedOnce) {
    const auto dir = std::filesystem::temp_directory_path() / ("clutch-driver-damaged-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // A SQLite file opens with a fixed header, so 4,096 times x is no database. No launch is
    // needed: the log already has the report when the script asks for it.
    std::ofstream(dir / "save.sqlite") << std::string(4096, 'x');
    DriverOptions options;
    options.save_path = (dir / "save.sqlite").string();
    const ScriptRun run = runScript("log\n", options);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("kept as"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("kept as"), run.out.rfind("kept as")) << run.out;
    std::filesystem::remove_all(dir);
}

// A save the driver cannot use (here a folder where its -wal goes) is left
// alone: the game plays on in memory and says so once.
TEST(DriverTest, AnUnusableSaveIsLeftAloneAndTheGamePlaysInMemory) {
    const auto dir = std::filesystem::temp_directory_path() / ("clutch-driver-wal-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    DriverOptions options;
    options.save_path = (dir / "save.sqlite").string();
    ASSERT_EQ(runScript("launch\nset Gems int 10\n", options).status, 0);
    // Whatever -wal file the first run left must go, or the folder could not take its name.
    std::filesystem::remove(dir / "save.sqlite-wal");
    std::filesystem::create_directory(dir / "save.sqlite-wal");
    const ScriptRun run = runScript("launch\nset Gems int 99\nget Gems\nlog\n", options);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("int 99\n", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("left untouched"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("left untouched"), run.out.rfind("left untouched")) << run.out;
    std::filesystem::remove(dir / "save.sqlite-wal");
    // With the folder gone the save opens again and still holds 10: the 99 stayed in memory.
    EXPECT_EQ(runScript("get Gems\n", options).out, "int 10\n");
    std::filesystem::remove_all(dir);
}

// --save naming something that is no file (here a FIFO; a device is the
// same) leaves it in its place; the game plays in memory and says so once.
TEST(DriverTest, ASaveThatIsNoFileIsLeftInPlaceAndTheGamePlaysInMemory) {
    const auto dir = std::filesystem::temp_directory_path() / ("clutch-driver-fifo-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto fifo = dir / "save.sqlite";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    DriverOptions options;
    options.save_path = fifo.string();
    // Opening a FIFO to read normally waits until something opens it to write, so a driver that
    // just opened this path could hang here.
    const ScriptRun run = runScript("launch\nset Gems int 5\nget Gems\nlog\n", options);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("int 5\n", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("is a FIFO, not a save file; it was left untouched"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("left untouched"), run.out.rfind("left untouched")) << run.out;
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    // One entry in the folder means the FIFO wasn't moved aside and no file was left next to it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    std::filesystem::remove_all(dir);
}

// A code exported from one save and imported into another carries the game
// across, the game starts again on it, and a damaged code is refused.
TEST(DriverTest, ExportAndImportMoveAGameBetweenSaves) {
    const ScriptRun source = runScript("launch\nset Gems int 42\nset TeamName string Rockets\nexport\n");
    ASSERT_EQ(source.status, 0) << source.err;
    const std::string code = source.out.substr(0, source.out.find('\n'));
    ASSERT_EQ(code.rfind("clutch-save:", 0), 0u) << source.out;

    std::string damaged = code;
    // An A becomes a B and anything else an A, so the character surely changes.
    damaged[damaged.size() / 2] = damaged[damaged.size() / 2] == 'A' ? 'B' : 'A';
    // A refused import doesn't stop the script: the run ends with status 0 and the next line still
    // answers, with 7. The good code then replaces the saved values; no launch follows, so shown
    // Menu answers only because the import starts the game itself.
    const ScriptRun run = runScript("launch\nset Gems int 7\nimport " + damaged + "\nget Gems\nimport " + code +
                                    "\nshown Menu\nget Gems\nget TeamName\n");
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_NE(line.find("damaged"), std::string::npos) << line;
    std::getline(lines, line);
    EXPECT_EQ(line, "int 7") << "a refused code changes nothing";
    std::getline(lines, line);
    EXPECT_NE(line.find("Save imported"), std::string::npos) << line;
    std::getline(lines, line);
    EXPECT_EQ(line, "true") << "the game runs again";
    std::getline(lines, line);
    EXPECT_EQ(line, "int 42");
    std::getline(lines, line);
    EXPECT_EQ(line, "string Rockets");
}

TEST(DriverTest, FloatsPrintTheShortestTextThatReadsBack) {
    // 16777217 is 2^24 + 1, which a 32-bit float can't hold; it rounds to the even neighbour
    // 16777216. 0.1 prints without the extra digits its float value would show as a double.
    const ScriptRun r = runScript("set F float 0.1\nget F\nset G float 16777217\nget G\nset H float -2.5e-7\nget H\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "float 0.1\nfloat 16777216\nfloat -2.5e-07\n");
}

// The command line as the driver's main gets it.
std::optional<DriverOptions> parse(std::vector<std::string> args, std::string* script, std::string* error) {
    // The pointers lead into args, which is this function's own copy, so they stay valid for the
    // call, and writing to the text would not touch the caller's.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return parseDriverArgs(static_cast<int>(argv.size()), argv.data(), script, error);
}

TEST(DriverTest, CommandLineOptions) {
    std::string script;
    std::string error;
    auto ok = parse({"clutch-sim", "--seed", "7", "--clock", "2030-05-06T07:08:09", "--utc-offset", "-5", "run.txt"},
                    &script, &error);
    ASSERT_TRUE(ok.has_value()) << error;
    EXPECT_EQ(ok->seed, 7u);
    EXPECT_EQ(toDateTimeText(ok->local_start), "2030-05-06T07:08:09");
    EXPECT_EQ(ok->utc_offset_hours, -5.0);
    EXPECT_EQ(script, "run.txt");

    // In turn: no value, no number, no date, an offset out of range, an unknown option and a
    // second script.
    for (std::vector<std::string> bad : {std::vector<std::string>{"clutch-sim", "--seed"},
                                         {"clutch-sim", "--seed", "x"},
                                         {"clutch-sim", "--clock", "yesterday"},
                                         {"clutch-sim", "--utc-offset", "99"},
                                         {"clutch-sim", "--fast"},
                                         {"clutch-sim", "a", "b"}}) {
        error.clear();
        EXPECT_FALSE(parse(bad, &script, &error).has_value()) << bad.back();
        EXPECT_FALSE(error.empty());
    }

    // An option where a value is due is a missing value, not the value.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } missing[] = {
        {{"clutch-sim", "--save", "--clock", "2030-05-06T07:08:09"}, "--save needs a value, not the option \"--clock\""},
        {{"clutch-sim", "--clock", "--seed", "3"}, "--clock needs a value, not the option \"--seed\""},
        {{"clutch-sim", "--seed", "--help"}, "--seed needs a value, not the option \"--help\""},
    };
    // Taken as a value, "--clock" would become the save's path and the date after it the script.
    for (const auto& c : missing) {
        error.clear();
        script.clear();
        EXPECT_FALSE(parse(c.args, &script, &error).has_value()) << c.message;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
    // A negative number is a value.
    ASSERT_TRUE(parse({"clutch-sim", "--utc-offset", "-3.5"}, &script, &error).has_value()) << error;
}

// README.md's table of commands and the driver's own table are the same
// commands, written the same way: the first cell of each row lists them.
TEST(DriverTest, TheReadmeListsEveryCommandAsTheDriverKnowsIt) {
    std::ifstream in(std::filesystem::path(CLUTCH_TESTS_DIR) / ".." / "README.md");
    ASSERT_TRUE(in) << "README.md not found";
    std::string line;
    // Skips to the head of the command table; without one the list stays empty and the comparison
    // at the end fails.
    while (std::getline(in, line) && line != "| Command | Does |") {
    }
    std::getline(in, line);  // |---|---|
    std::vector<std::string> listed;
    while (std::getline(in, line) && line.rfind("| `", 0) == 0) {
        // The cell runs from behind "| " to the first " | ". A bar inside a command has a
        // backslash before it, not a space, so it doesn't end the cell.
        const std::string cell = line.substr(2, line.find(" | ") - 2);
        for (std::size_t open = cell.find('`'); open != std::string::npos;) {
            const std::size_t close = cell.find('`', open + 1);
            std::string usage = cell.substr(open + 1, close - open - 1);
            // Markdown needs a backslash before a bar in a table; taking it out gives the text as
            // the driver writes it.
            for (std::size_t bar; (bar = usage.find("\\|")) != std::string::npos;) usage.erase(bar, 1);
            listed.push_back(usage);
            open = cell.find('`', close + 1);
        }
    }
    // Vectors compare in order, so the rows must also stand in the driver's order.
    EXPECT_EQ(listed, driverCommandUsages());
}

// A script's first line names its files under "$SIM_DIR", the script's own
// folder. Given as it stands (copied from that line, where no shell expands
// it), the driver puts the script's folder in its place; with no script
// file there is no folder, and the driver says so rather than make a folder
// named "$SIM_DIR" where it runs.
TEST(DriverTest, SimDirInAPathIsTheScriptsFolder) {
    std::string script;
    std::string error;
    // The script comes last on the line, so $SIM_DIR can only be filled in once that argument has
    // been read.
    auto ok = parse({"clutch-sim", "--settings", "$SIM_DIR/services_settings.json", "--save", "$SIM_DIR/s.sqlite",
                     "--data-dir", "$SIM_DIR/data", "tests/sim/first_run.sim"},
                    &script, &error);
    ASSERT_TRUE(ok.has_value()) << error;
    EXPECT_EQ(ok->settings_path, "tests/sim/services_settings.json");
    EXPECT_EQ(ok->save_path, "tests/sim/s.sqlite");
    EXPECT_EQ(ok->data_dir, "tests/sim/data");
    // A script named without a folder gives "." as its folder.
    ok = parse({"clutch-sim", "--settings", "$SIM_DIR/services_settings.json", "first_run.sim"}, &script, &error);
    ASSERT_TRUE(ok.has_value()) << error;
    EXPECT_EQ(ok->settings_path, "./services_settings.json");

    // No script at all and "-" both leave no folder to put in.
    for (std::vector<std::string> args : {std::vector<std::string>{"clutch-sim", "--settings", "$SIM_DIR/x.json"},
                                          {"clutch-sim", "--settings", "$SIM_DIR/x.json", "-"}}) {
        error.clear();
        EXPECT_FALSE(parse(args, &script, &error).has_value()) << args.back();
        EXPECT_EQ(error.rfind("--settings \"$SIM_DIR/x.json\": $SIM_DIR stands for the script's folder", 0), 0u)
            << error;
    }
}

}  // namespace
}  // namespace clutch
