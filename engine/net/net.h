// The network room (zk_net): HTTP GET over libcurl's multi interface on the desktop and the
// page's fetch in the browser, polled by the frame loop (http.h), and safe reading of the JSON
// that comes back (json_read.h).
#pragma once
#include "engine/net/http.h"
#include "engine/net/json_read.h"
