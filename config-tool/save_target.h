// Where tavro-config's save of a configuration file goes on the host. SaveConfig
// knows only the platform's calls, which see no links and list no folders; these
// are the host's part of a save that keeps what the file was: a link is written
// through to the file it names (the save's temporary file made beside that file),
// and what saves killed part way left beside that file is cleared first.
#ifndef TAVRO_CONFIG_TOOL_SAVE_TARGET_H
#define TAVRO_CONFIG_TOOL_SAVE_TARGET_H

#include <string>

// The file `hostPath` names once every link at it is followed (a relative link
// read from the link's own folder): `hostPath` itself when it is no link. False
// with `error` for a chain of links too long to be anything but a loop.
bool FollowLinks(const std::string& hostPath, std::string* target, std::string* error);

// Removes `target`.PID.new, the temporary file of SaveConfig, for every PID that
// no longer runs: a save that was killed before its rename left it. A running
// writer's file, and anything that is a folder, stay.
void RemoveDeadSavesTemps(const std::string& target);

#endif
