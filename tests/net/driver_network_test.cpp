// clutch-sim --network: the settings file, our push service and the desktop
// HTTPS client behind the recording ones, against the local peer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "https_peer.h"
#include "net_fixture.h"
#include "sim/driver.h"

namespace clutch::testing_net {
namespace {

namespace fs = std::filesystem;

// Runs a whole script through the driver with the network on, then checks three places: the
// printed output, the data directory and the requests the peer received.
TEST(DriverNetwork, AReminderGoesOutOverHttpsAndIsKeptOnceTaken) {
    HttpsPeer peer(pki().server());
    const fs::path dir = fs::path(pki().dir()) / "driver";
    fs::create_directories(dir);
    const std::string app_id = "5b2f7c1e-9a3d-4e8b-b1c2-0d9e8f7a6b5c";
    // The stream is a temporary, closed at the end of this statement, so the settings are
    // completely written before the driver reads them.
    std::ofstream(dir / "settings.json") << nlohmann::json{{"push_app_id", app_id},
                                                            {"push_web_address", peer.address()},
                                                            {"extra_ca_file", pki().caFile()}}
                                                .dump();
    DriverOptions options;
    options.network = true;
    options.settings_path = (dir / "settings.json").string();
    options.data_dir = (dir / "data").string();
    std::ostringstream out;
    std::ostringstream err;
    {
        // The driver is destroyed at the end of this scope, before the output and the files are
        // examined.
        Driver driver(options, out, err);
        // The saved values describe a returning player in tournament 3 with 600 s left. Pausing is
        // what gives the reminder a reason to go out, and settle follows so the exchange can
        // finish before the results are printed.
        std::istringstream script(
            "seed-played\n"
            "set SessionCount int 1\n"
            "set FirstTimePlayer int 1\n"
            "set tournamentAsigned int 3\n"
            "set 3tournament float 600\n"
            "launch\n"
            "until-scene main\n"
            "settle\n"
            "pause\n"
            "resume\n"
            "settle\n"
            "get assignIndexPushNotifications\n"
            "requests\n");
        ASSERT_EQ(driver.run(script, "network.sim"), 0) << err.str();
    }
    const std::string printed = out.str();
    EXPECT_NE(printed.find("int 3\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("POST " + peer.address() + "/api/v1/notifications?app_id=*** {\"contents\""),
              std::string::npos)
        << printed;
    // The address is printed with the id masked, and the id must not slip out anywhere else in the
    // output either.
    EXPECT_EQ(printed.find(app_id), std::string::npos) << "the application id was printed";
    // The device record stays for the next run.
    EXPECT_TRUE(fs::exists(dir / "data" / "push-device.json"));
    int posts = 0;
    // The comparison adds 1 for each POST. Requests with other methods may occur, but the reminder
    // must go out once.
    for (const PeerRequest& r : peer.requests()) posts += r.method == "POST";
    EXPECT_EQ(posts, 1);
}

}  // namespace
}  // namespace clutch::testing_net
