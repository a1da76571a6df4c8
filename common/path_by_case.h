// Device paths found whatever their case, as on the handheld, whose file system
// keeps the case a name was made with and finds it by any other (name_case.h says
// how names are compared).
//
// FindByCase spells a path below the root as it is on disk, component by
// component; the device then opens, moves or deletes by that spelling through
// path_beneath.h, so the links it refuses stay refused. The lookup itself follows
// no link either: each folder on the way is opened as path_beneath.h opens it,
// and where one is a link, or missing, the rest is left as given for the call to
// refuse or report.
//
// Two host names in one folder may differ only by case (made on the host; the
// device never makes a second one). A spelling that is exactly one of them
// reaches that one, so each entry a listing shows can be opened by its name; any
// other spelling is ambiguous and refused, which also keeps a third spelling from
// being made beside them.
//
// A path spelled exactly as on disk costs one look (fstatat); only when it is not
// there is each folder on the way read for the component that is missing.
#ifndef TAVRO_PATH_BY_CASE_H
#define TAVRO_PATH_BY_CASE_H

#include <string>
#include <string_view>
#include <vector>

// `relative` (below `root`, as MapDevicePath gives it) with each component that
// is there spelled as on disk; a component that is not there, and all after it,
// as given (a new file keeps the case it is made with, in folders that are there
// by any case). False when a component matches several names of its folder, none
// of them exactly: `clash` then holds those names' relative paths, in byte order.
bool FindByCase(const std::string& root, std::string_view relative, std::string& found,
                std::vector<std::string>* clash = nullptr);

#endif
