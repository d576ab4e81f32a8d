// The general web request with positional arguments: one HTTP or HTTPS request
// that returns the response body, with the caller's headers completed, cookies
// sent and merged, an optional proxy and an optional switch against following
// redirects. A thin adapter over Fetch (fetch.h), which our own code calls.
#pragma once

#include "core/bytes.h"
#include "core/text.h"

namespace zorvika {

// Method codes: 0 GET, 1 POST, 2 HEAD, 3 PUT, 4 OPTIONS, 5 DELETE, 6 TRACE,
// 7 CONNECT; any other code is GET.
// In/out arguments are pointers: nullptr means left out. A left-out `cookies`
// selects the process-wide cookie store; a given one (even empty) bypasses it
// and receives the merged cookies when `mergeCookies`.
// `responseHeaders` receives the raw response head when it fits a 5000-byte
// buffer (its terminating zero included), else 5000 spaces; the cookies are
// gathered from what it shows.
// Returns the body; empty when the request could not be opened or nothing arrived.
// Example: WebRequest("http://host/video/2") fetches a listing page with every default.
Bytes WebRequest(const Text& url, int method = 0, const Text& bodyText = Text(), Text* cookies = nullptr,
                 Text* receivedCookies = nullptr, Text* headers = nullptr, Text* responseHeaders = nullptr,
                 bool noRedirect = false, Bytes* bodyBytes = nullptr, const Text& proxy = Text(),
                 bool mergeCookies = true, bool defaultHeaders = true);

}  // namespace zorvika
