/*
 * Manages labour-time standards by hand and lets them learn from completed work. Creating and
 * updating check the figures of the body before a transaction opens, then write and read the
 * standard back, so the answer shows what was stored. Completions take another path: they run on
 * the caller's connection, look for the first standard that covers the vehicle and adjust it, or
 * start a service-wide one. Figures are always written as a full set, so each path carries over
 * the values it does not change.
 */
#include "catalogue/labor_times.h"

#include "catalogue/labor_time_repository.h"
#include "catalogue/service_repository.h"
#include "core/error.h"
#include "core/money.h"
#include "core/text.h"
#include "core/validation.h"

namespace fx::catalogue {
namespace {

// 525600 minutes, the limit for entered figures and the cap for recorded ones.
constexpr std::int64_t kMaxMinutes = 60 * 24 * 365;
constexpr std::int64_t kConfidencePrior = 5;  // completions that weigh as much as the first estimate

// Absent, null and "" all give nullptr, so the readers treat them alike; 0 and false still count
// as given. The pointer refers into the body and must not outlive it.
const json::value* member(const json::value& body, std::string_view key) {
  if (!body.is_object()) return nullptr;
  const auto* v = body.as_object().if_contains(key);
  return v && !v->is_null() && !(v->is_string() && v->as_string().empty()) ? v : nullptr;
}

// Whole minutes given as a number or its text (a fraction rounds to the nearest minute); none when
// absent. Not a number, negative or beyond a year: `code`.
std::optional<std::int64_t> minutesOf(const json::value& body, std::string_view field, const std::string& code) {
  const auto* v = member(body, field);
  if (!v) return std::nullopt;
  const auto m = Money::fromJson(*v);
  // The range is checked before rounding, so 0.4 passes here and becomes 0 below. The next line
  // dereferences m and relies on invalid not returning.
  if (!m || m->negative() || *m > Money::whole(kMaxMinutes)) invalid(std::string(field), code);
  return m->rounded(0).units() / Money::kScale;
}

// A name given as text or as {name}; empty is none.
std::optional<std::string> scopeName(const json::value& body, std::string_view field) {
  const auto* v = member(body, field);
  // For {name: ...} the inner value takes the place of the object, so an object with an empty name
  // means no restriction.
  if (v && v->is_object()) v = member(*v, "name");
  if (!v) return std::nullopt;
  if (!v->is_string()) invalid(std::string(field), "ERR_" + codePath(field) + "_INVALID_TYPE_STRING");
  // Trimming comes before the empty test, so a name of spaces alone is none as well.
  auto text = utf8Prefix(trim(std::string_view(v->as_string())), 255);
  return text.empty() ? std::nullopt : std::optional(text);
}

// Unlike minutes, a fraction is refused and not rounded; both ends of the range are allowed.
std::optional<std::int64_t> yearOf(const json::value& body, std::string_view field) {
  const auto* v = member(body, field);
  if (!v) return std::nullopt;
  const auto y = Money::fromJson(*v);
  if (!y || y->units() % Money::kScale != 0 || *y < Money::whole(1886) || *y > Money::whole(2200))
    invalid(std::string(field), "ERR_" + codePath(field) + "_INVALID");
  return y->units() / Money::kScale;
}

// Standard, minimum and maximum from a body; 0 for a bound is none.
void readMinutes(const json::value& body, LaborFigures& f) {
  const auto standard = minutesOf(body, "standardMinutes", "ERR_STANDARD_TIME_REQUIRED");
  if (!standard || *standard < 1) invalid("standardMinutes", "ERR_STANDARD_TIME_REQUIRED");
  f.standardMinutes = *standard;
  f.minMinutes = minutesOf(body, "minMinutes", "ERR_MIN_MINUTES_INVALID");
  f.maxMinutes = minutesOf(body, "maxMinutes", "ERR_MAX_MINUTES_INVALID");
  // Must come before the comparison of the bounds: a minimum of 30 with a maximum of 0 means no
  // maximum, not a maximum below the minimum.
  if (f.minMinutes == 0) f.minMinutes.reset();
  if (f.maxMinutes == 0) f.maxMinutes.reset();
  // The bounds are the fastest and longest times seen; the standard is what the shop expects, and may
  // lie outside them.
  if (f.minMinutes && f.maxMinutes && *f.minMinutes > *f.maxMinutes) invalid("maxMinutes", "ERR_MAX_MINUTES_BELOW_MIN");
}

// completions / (completions + 5) in integers; adding n before dividing by 2n rounds to nearest.
// One completion gives (20000 + 6) / 12 = 1667, five give 5000, or one half.
std::int64_t confidenceOf(std::int64_t completions) {
  const auto n = completions + kConfidencePrior;
  return (2 * completions * Money::kScale + n) / (2 * n);  // to the nearest ten-thousandth
}

json::object laborTimeOn(db::Conn& c, std::int64_t accountId, std::int64_t id) {
  const auto r = labor_sql::byId(c, accountId, id);
  if (!r) notFound("ERR_LABOR_TIME_NOT_FOUND");
  return laborTimeJson(*r);
}

// An unset part of the standard fits any vehicle, but a set part needs the vehicle to have one: an
// unknown make does not match a named one.
bool sameName(const std::optional<std::string>& standard, const std::optional<std::string>& vehicle) {
  return !standard || (vehicle && lower(*standard) == lower(*vehicle));
}

bool covers(const db::Row& r, const CompletedVehicle& v) {
  const auto start = r.optInteger("year_start"), end = r.optInteger("year_end");
  // Needed before the comparisons below, which dereference the vehicle's year as soon as the
  // standard has a start or an end. Both ends are inclusive, and a start of 2010 without an end
  // covers 2010 and later.
  if ((start || end) && !v.year) return false;
  return sameName(r.optText("make"), v.make) && sameName(r.optText("model"), v.model) &&
         sameName(r.optText("equipment_type"), v.equipmentType) && (!start || *start <= *v.year) &&
         (!end || *v.year <= *end);
}

}  // namespace

json::object laborTimes(db::Database& db, std::int64_t accountId) {
  auto c = db.lease();
  return json::object{{"list", labor_sql::list(c, accountId)}};
}

json::object getLaborTime(db::Database& db, std::int64_t accountId, std::int64_t id) {
  auto c = db.lease();
  return laborTimeOn(c, accountId, id);
}

json::object createLaborTime(db::Database& db, const Principal& p, const json::value& body) {
  if (!body.is_object()) invalid("body", "ERR_BODY_INVALID_TYPE_OBJECT");
  // serviceId wins over the id inside a service object, which is looked at only when serviceId is
  // missing or empty.
  const json::value* serviceValue = member(body, "serviceId");
  if (!serviceValue)
    if (const auto* service = member(body, "service"); service && service->is_object()) serviceValue = member(*service, "id");
  const auto serviceId = serviceValue ? Money::fromJson(*serviceValue) : std::nullopt;
  // The id is read as a Money value, so 3.5 parses and has to be turned down here.
  if (!serviceId || !serviceId->positive() || serviceId->units() % Money::kScale != 0)
    invalid("serviceId", "ERR_SERVICE_REQUIRED");
  LaborFigures f;
  readMinutes(body, f);
  if (const auto* source = member(body, "source"); source && !(source->is_string() && source->as_string() == "MANUAL"))
    invalid("source", "ERR_SOURCE_INVALID");  // the other sources are the system's own
  LaborScope s{scopeName(body, "make"), scopeName(body, "model"), scopeName(body, "equipmentType"),
               yearOf(body, "yearStart"), yearOf(body, "yearEnd")};
  if (s.yearStart && s.yearEnd && *s.yearEnd < *s.yearStart) invalid("yearEnd", "ERR_YEAR_END_BEFORE_START");
  const auto service = serviceId->units() / Money::kScale;
  return db::inTransaction(db, [&](db::Conn& c) {
    // The service is looked up under the caller's account, so a standard cannot be attached to
    // another workspace's service.
    if (!service_sql::byId(c, p.accountId, service)) notFound("ERR_SERVICE_NOT_FOUND");
    try {
      return laborTimeOn(c, p.accountId, labor_sql::insert(c, p.accountId, service, s, f));
    } catch (const db::UniqueViolation&) {
      conflict("ERR_LABOR_TIME_EXISTS");
    }
  });
}

json::object updateLaborTime(db::Database& db, const Principal& p, std::int64_t id, const json::value& body) {
  if (!body.is_object()) invalid("body", "ERR_BODY_INVALID_TYPE_OBJECT");
  // The source stays at its default MANUAL, which is how an edit turns a learned standard into a
  // manual one.
  LaborFigures f;
  readMinutes(body, f);
  return db::inTransaction(db, [&](db::Conn& c) {
    // This lookup by account must precede the update, which is given only the id.
    const auto r = labor_sql::byId(c, p.accountId, id);
    if (!r) notFound("ERR_LABOR_TIME_NOT_FOUND");
    // A body may repeat the service it already has, so an unchanged standard can be sent back
    // whole.
    if (const auto* service = member(body, "serviceId"); service && asInt64(*service) != r->integer("service_id"))
      invalid("serviceId", "ERR_SERVICE_CANNOT_CHANGE");
    // The update writes these two as well; without the copy they would fall back to 0.
    f.timesCompleted = r->integer("times_completed");
    f.confidence = r->integer("confidence");
    labor_sql::update(c, id, f);
    return laborTimeOn(c, p.accountId, id);
  });
}

void deleteLaborTime(db::Database& db, std::int64_t accountId, std::int64_t id) {
  db::inTransaction(db, [&](db::Conn& c) {
    if (!labor_sql::remove(c, accountId, id)) notFound("ERR_LABOR_TIME_NOT_FOUND");
    return 0;
  });
}

void recordCompletion(db::Conn& c, std::int64_t accountId, std::int64_t serviceId, const CompletedVehicle& vehicle,
                      std::int64_t minutes) {
  // Tasks shorter than a minute leave no trace, while overlong ones are cut to the limit and still
  // counted.
  if (minutes < 1) return;
  minutes = std::min(minutes, kMaxMinutes);
  // Rows come most specific first and the loop returns after the first that covers the vehicle, so
  // one completion never counts for two standards.
  for (const auto& r : labor_sql::ofService(c, accountId, serviceId)) {
    if (!covers(r, vehicle)) continue;
    LaborFigures f;
    f.source = r.text("source");
    f.timesCompleted = r.integer("times_completed") + 1;
    f.standardMinutes = r.integer("standard_minutes");
    // Other sources keep their standard time and only move their bounds, count and confidence. A
    // mean of 60 after one task, then a task of 75, gives (120 + 150 + 2) / 4 = 68, which is 67.5
    // rounded.
    if (f.source == "HISTORICAL")  // the running mean, to the nearest minute
      f.standardMinutes = (f.standardMinutes * (f.timesCompleted - 1) * 2 + minutes * 2 + f.timesCompleted) /
                          (2 * f.timesCompleted);
    // A bound not yet set starts at this task's time.
    f.minMinutes = std::min(r.optInteger("min_minutes").value_or(minutes), minutes);
    f.maxMinutes = std::max(r.optInteger("max_minutes").value_or(minutes), minutes);
    f.confidence = confidenceOf(f.timesCompleted);
    labor_sql::update(c, r.integer("id"), f);
    return;
  }
  // Nothing is recorded for a service that the workspace does not have.
  if (!service_sql::byId(c, accountId, serviceId)) return;
  // Filled by position: standard, minimum, maximum, source, completions, confidence. The empty
  // scope fits any vehicle, so later tasks without a closer standard add to this one.
  LaborFigures f{minutes, minutes, minutes, "HISTORICAL", 1, confidenceOf(1)};
  labor_sql::insert(c, accountId, serviceId, {}, f);
}

}  // namespace fx::catalogue
