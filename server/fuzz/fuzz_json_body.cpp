// JSON bodies as handlers read them: parsed by the request context (depth and size limits), then read
// by the validators of workspace preferences and saved views. Refusals are fine; anything else escaping
// is a 500. A record a validator accepted must be accepted again when the interface sends it back.
#include "core/validation.h"
#include "fuzz_support.h"
#include "http/context.h"
#include "workspace/preferences.h"
#include "workspace/views.h"

#include <boost/json.hpp>

#include <cstdint>

using namespace fx;

namespace {

// Every reader of BodyReader over every member, as a handler would read an unknown record.
void readEveryWay(const json::value& body) {
  BodyReader in(body);
  if (const auto* o = body.if_object())
    for (const auto& [key, value] : *o) {
      in.text(key, {.max = 10});
      in.integer(key, {.min = -5, .max = 5});
      in.number(key);
      in.boolean(key);
      in.oneOf(key, {"A", "B"});
      if (auto nested = in.object(key)) nested->text("x", {.required = true, .min = 2});
    }
  in.check();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  http::Request req;
  req.body.assign(reinterpret_cast<const char*>(data), size);
  const http::Context ctx{req, {}, "fuzz", std::nullopt};
  json::value body;
  bool parsed = false;
  fuzz::refusalsOnly([&] {
    body = ctx.json();
    parsed = true;
  });
  if (!parsed) return 0;

  fuzz::refusalsOnly([&] { readEveryWay(body); });
  fuzz::refusalsOnly([&] {
    const auto stored = workspace::validatePreferences(body, workspace::defaultPreferences());
    try {
      fuzz::check(workspace::validatePreferences(stored, stored) == stored, "preferences changed when sent back");
    } catch (const ApiError& e) {
      fuzz::fail(std::string("accepted preferences refused when sent back: ") + e.what() + " " + json::serialize(stored));
    }
  });
  fuzz::refusalsOnly([&] {
    const auto f = workspace::views::readFields(body);
    json::object back{{"name", f.name}, {"route", f.route}, {"params", json::parse(f.params)},
                      {"pinned", f.pinned}, {"isShared", f.shared}};
    if (f.icon) back["icon"] = *f.icon;
    try {
      const auto again = workspace::views::readFields(back);
      fuzz::check(again.name == f.name && again.route == f.route && again.params == f.params && again.icon == f.icon,
                  "saved view changed when sent back");
    } catch (const ApiError& e) {
      fuzz::fail(std::string("accepted view refused when sent back: ") + e.what() + " " + json::serialize(back));
    }
  });
  return 0;
}
