// kwirlo-probe: runs the game headless from a script and prints its state.
//   kwirlo-probe [--seed N] [--size WxH] [--data-dir DIR] [SCRIPT]
#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "probe_runner.h"

namespace {

int usage(const std::string& message) {
    std::cerr << "kwirlo-probe: " << message << "\n"
              << "usage: kwirlo-probe [--seed N] [--size WxH] [--data-dir DIR] [SCRIPT]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    kw::ProbeOptions options;
    std::string script = "-";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--seed") {
            char* end = nullptr;
            if (!value(v)) return usage("--seed needs a number");
            options.seed = std::strtoull(v.c_str(), &end, 10);
            if (v.empty() || *end != '\0') return usage("bad seed '" + v + "'");
        } else if (arg == "--size") {
            if (!value(v)) return usage("--size needs WxH");
            int w = 0, h = 0;
            char x = 0, extra = 0;
            if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || x != 'x' || w < 1 || h < 1 ||
                w > 8192 || h > 8192)
                return usage("bad size '" + v + "'");
            options.width = w;
            options.height = h;
        } else if (arg == "--data-dir") {
            if (!value(v) || v.empty()) return usage("--data-dir needs a folder");
            options.data_dir = v;
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
            return usage("unknown option '" + arg + "'");
        } else {
            script = arg;
        }
    }
    std::ifstream file;
    if (script != "-") {
        file.open(script);
        if (!file) return usage("cannot read '" + script + "'");
    }
    kw::ProbeRunner runner(options);
    const int status = runner.run_script(script == "-" ? std::cin : file, std::cout, std::cerr);
    std::cout.flush();
    return status;
}
