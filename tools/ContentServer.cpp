/*
 * Parses the command line, binds a loopback HTTP server to a port, announces the address and then
 * blocks while serving a folder. The order matters: the port is bound before it is printed or
 * written to the port file, and the signal handlers go in just before the blocking call. SIGINT or
 * SIGTERM reaches the server through g_server and ends that call. Bad arguments return 2, a port
 * that cannot be bound returns 1.
 */
#include "ContentServer.h"

#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "platform/core/TextNumber.h"

namespace {
// A signal handler receives no context, so it finds the server here. Null except while the command
// is serving.
httplib::Server* g_server = nullptr;

void StopOnSignal(int) {
    if (g_server) g_server->stop();
}

int Usage() {
    std::cerr << "usage: beatbounce-tool serve --root DIR [--port N] [--port-file FILE]\n";
    return 2;
}
}  // namespace

int RunServeCommand(const std::vector<std::string>& args) {
    std::string root, portFile;
    int port = 8765;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value and moves i past it: with "--port 9000" at
        // i = 0 it reads args[1], and the loop goes on at 2.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--root") {
            if (!value(root)) return Usage();
        } else if (a == "--port") {
            if (!value(v)) return Usage();
            auto p = TextNumber::ToInt(v);
            if (!p || *p < 0 || *p > 65535) {
                std::cerr << "serve: bad port " << v << "\n";
                return 2;
            }
            port = *p;
        } else if (a == "--port-file") {
            if (!value(portFile)) return Usage();
        } else if (root.empty() && !a.empty() && a[0] != '-') {
            root = a;  // serve DIR
        } else {
            // Reached by an unknown option, an empty argument or a second bare folder name.
            return Usage();
        }
    }
    // With an error_code, is_directory reports a missing or unreadable path as false instead of
    // throwing.
    std::error_code ec;
    if (root.empty() || !std::filesystem::is_directory(root, ec)) {
        std::cerr << "serve: no such folder: " << root << "\n";
        return 2;
    }

    httplib::Server server;
    // The mount serves files only below root (".." and the like are refused), with HEAD answered
    // like GET without the body.
    if (!server.set_mount_point("/", root)) {
        std::cerr << "serve: cannot serve " << root << "\n";
        return 2;
    }
    server.set_file_extension_and_mimetype_mapping("csv", "text/csv");
    server.set_file_extension_and_mimetype_mapping("json", "application/json");
    server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        std::fprintf(stderr, "serve: %s %s %d\n", req.method.c_str(), req.path.c_str(), res.status);
    });

    // Both ways of binding end in one number: the real port, or -1 on failure.
    int bound = port == 0 ? server.bind_to_any_port("127.0.0.1")
                          : (server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound < 0) {
        std::cerr << "serve: cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    std::printf("serving %s at http://127.0.0.1:%d/\n", root.c_str(), bound);
    // The next steps end in a blocking call, so a piped reader would otherwise wait for the
    // buffered line.
    std::fflush(stdout);
    if (!portFile.empty()) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // serving starts.
        std::ofstream(portFile) << bound << "\n";
    }
    g_server = &server;
    std::signal(SIGINT, StopOnSignal);
    std::signal(SIGTERM, StopOnSignal);
    server.listen_after_bind();
    // Cleared before the local server is destroyed, so a later signal finds null and does nothing.
    g_server = nullptr;
    return 0;
}
