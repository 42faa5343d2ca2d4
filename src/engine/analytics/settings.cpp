/*
 * Decides where events may go and how that place appears in the log. ChooseDestination picks the
 * endpoint and key, and WhyNotSent judges them with the help of CheckEndpoint; from both checks an
 * empty string means no objection. URLs are taken apart by libcurl, and no state is kept between
 * calls.
 */
#include "engine/analytics/settings.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>

#include "built_destination.h"

namespace eh::analytics {
namespace {

// Lets the early returns below free the libcurl handle without a cleanup call of their own.
struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using Url = std::unique_ptr<CURLU, UrlDeleter>;

// The part `what` of a parsed URL; "" when it has none.
std::string Part(CURLU* url, CURLUPart what) {
  char* text = nullptr;
  if (curl_url_get(url, what, &text, 0) != CURLUE_OK || !text) return "";
  std::string out = text;
  // libcurl allocated the text, so it is copied and then given back through curl_free.
  curl_free(text);
  return out;
}

Url Parse(const std::string& endpoint) {
  Url url(curl_url());
  if (!url || curl_url_set(url.get(), CURLUPART_URL, endpoint.c_str(), 0) != CURLUE_OK) return nullptr;
  return url;
}

}  // namespace

std::string CheckEndpoint(const std::string& endpoint) {
  for (const char c : endpoint) {
    // Plain char may be signed: without the cast, a UTF-8 byte such as 0xC3 would be negative and
    // pass for a control character.
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return "the endpoint holds a blank or a control character";
  }
  // Checked on the text first: curl would also take "http:host" or a bare host name.
  std::string head = endpoint.substr(0, 8);
  std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
  if (head.rfind("http://", 0) != 0 && head.rfind("https://", 0) != 0) {
    return "the endpoint is not an http:// or https:// URL";
  }
  Url url = Parse(endpoint);
  if (!url) return "the endpoint is not a URL";
  if (Part(url.get(), CURLUPART_HOST).empty()) return "the endpoint names no host";
  if (!Part(url.get(), CURLUPART_QUERY).empty() || endpoint.find('?') != std::string::npos) {
    return "the endpoint has a query; give the collector's base URL";
  }
  if (!Part(url.get(), CURLUPART_FRAGMENT).empty() || endpoint.find('#') != std::string::npos) {
    return "the endpoint has a fragment; give the collector's base URL";
  }
  return "";
}

std::string WhyNotSent(const Settings& settings) {
  if (settings.endpoint.empty()) return "no collector endpoint is set";
  if (std::string bad = CheckEndpoint(settings.endpoint); !bad.empty()) return bad;
  if (settings.apiKey.empty()) return "no analytics key is set";
  return "";
}

std::string EndpointForLog(const std::string& endpoint) {
  Url url = Parse(endpoint);
  // The raw text is left out, since it could still contain a password.
  if (!url) return "(an endpoint that is not a URL)";
  std::string out = Part(url.get(), CURLUPART_SCHEME) + "://" + Part(url.get(), CURLUPART_HOST);
  // The port is present only when the URL spells it out; no default is filled in.
  if (const std::string port = Part(url.get(), CURLUPART_PORT); !port.empty()) out += ":" + port;
  return out;
}

std::string OutboxPathBeside(const std::string& savePath) {
  if (savePath.empty() || savePath == ":memory:") return "";
  const std::filesystem::path save(savePath);
  // The save and the outbox would otherwise be the same file.
  if (save.filename() == "analytics.db") return "";
  return (save.parent_path() / "analytics.db").string();
}

Destination BuiltDestination() { return {EH_BUILT_ANALYTICS_ENDPOINT, EH_BUILT_ANALYTICS_KEY}; }

Destination ChooseDestination(const std::optional<std::string>& endpointFlag, const char* keyFromEnvironment,
                              bool playerRun, const Destination& built) {
  Destination out;
  // A flag given as "" still counts as given, so it turns sending off even in a player run.
  if (endpointFlag) {
    out.endpoint = *endpointFlag;
  } else if (playerRun) {
    out.endpoint = built.endpoint;
  }
  // An unset and an empty variable both fall back to the built key.
  out.apiKey = keyFromEnvironment && *keyFromEnvironment ? keyFromEnvironment : built.apiKey;
  return out;
}

}  // namespace eh::analytics
