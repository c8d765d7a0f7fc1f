// session.h: what every run of check files sets up and must take down even
// when it ends in a hurry: signals, adopted orphans, the private X server
// and a temporary folder for the programs' settings.
#ifndef VELLO_CHECK_SESSION_H
#define VELLO_CHECK_SESSION_H

#include <string>
#include <vector>

#include "harness/xsession.h"

/// An interrupt only marks the run, which then ends in order; a closed pipe
/// is a write error, not death; programs that leave their group are adopted.
void takeSignalsAndOrphans();

/// Starts (or, with `display`, connects to) the X server; a lost connection
/// then stops everything and removes the scratch folder.
bool startSession(harness::XSession& x, const std::string& display, std::string& error);

/// A new folder under TMPDIR (or /tmp) named vello-check-XXXXXX, removed by
/// removeScratch and when the X server is lost; "" with the reason in `error`.
std::string makeScratch(std::string& error);
void removeScratch();

/// DISPLAY, and settings and caches in `scratch` instead of the user's home.
std::vector<std::string> programEnvironment(const std::string& display, const std::string& scratch);

#endif
