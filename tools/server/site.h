// --site DIR: the page's folder served on the board's own origin, each
// file compressed with gzip for a browser that takes it.
#pragma once
#include <microhttpd.h>
#include <string>

// The folder served; "" for none.
void siteUse(const std::string& folder);
bool siteServed();
// Answers a GET or HEAD for `path` from the folder: a file, the index of a
// folder, or 404.
MHD_Result siteAnswer(MHD_Connection* c, const std::string& path);
