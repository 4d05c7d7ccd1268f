// A stand-in for the desktop's opener in tests: a script that notes each target it is given in a
// log and ends with the status it was made with (0: opened; 3: no program for the target, as
// "xdg-open" ends without a browser). LOMB_DESKTOP_OPENER names it while the object lives.
#pragma once

#include "platform/ui/TestDriver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace fakeopener {

class FakeDesktopOpener {
public:
    FakeDesktopOpener(const std::string& folder, int status)
        : m_script(folder + "/fake-opener"), m_log(folder + "/opened.log") {
        SetStatus(status);
        ::setenv("LOMB_DESKTOP_OPENER", m_script.c_str(), 1);
    }
    ~FakeDesktopOpener() { ::unsetenv("LOMB_DESKTOP_OPENER"); }
    FakeDesktopOpener(const FakeDesktopOpener&) = delete;
    FakeDesktopOpener& operator=(const FakeDesktopOpener&) = delete;

    void SetStatus(int status) {
        std::ofstream(m_script, std::ios::trunc)
            << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << m_log << "'\nexit " << status << "\n";
        ::chmod(m_script.c_str(), 0755);
    }

    // The targets given so far, waiting up to five seconds for at least `count` of them.
    std::vector<std::string> Targets(size_t count = 0) const {
        std::vector<std::string> targets;
        for (int waited = 0;; waited += 10) {
            targets.clear();
            std::ifstream log(m_log);
            for (std::string line; std::getline(log, line);)
                targets.push_back(line);
            if (targets.size() >= count || waited >= 5000)
                return targets;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // Pumps the driver's loop (which hears of the opener's end) until `done`, for at most the
    // time given; then says whether it is done.
    static bool PumpUntil(ui::TestDriver& driver, const std::function<bool()>& done,
                          int limitMs = 5000) {
        for (int waited = 0; waited < limitMs; waited += 10) {
            driver.Pump();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }

private:
    std::string m_script;
    std::string m_log;
};

} // namespace fakeopener
