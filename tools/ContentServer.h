#pragma once
#include <string>
#include <vector>

// `beatbounce-tool serve`: a plain static web file server over a content folder, loopback only,
// the same as any static server (nginx, python3 -m http.server) serving that folder.
//
//   beatbounce-tool serve --root DIR [--port N] [--port-file FILE]
//
// Port 0 picks a free port; the chosen address is printed and, with --port-file, written there so
// scripts can point the game at it.
int RunServeCommand(const std::vector<std::string>& args);
