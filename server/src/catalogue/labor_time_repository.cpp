/*
 * Stores labour-time standards and turns their rows into JSON. The reads share one SELECT that
 * joins the service for its name, and the callers append further conditions or an order to it.
 * Inserts and updates share one builder for the figures, and only an insert adds the service and
 * the vehicle scope. The order by specificity is shared by the list and by the lookup for a
 * service, whose first matching row is the one to use.
 */
#include "catalogue/labor_time_repository.h"

#include "core/money.h"
#include "core/time.h"

namespace fx::catalogue::labor_sql {
namespace {

// Ends inside the WHERE clause, so whatever is appended must start with AND or ORDER BY. The
// aliases l and s are used by the appended parts as well.
constexpr std::string_view kSelect =
    "SELECT l.id, l.service_id, s.name AS service_name, l.make, l.model, l.year_start, l.year_end, l.equipment_type, "
    "l.standard_minutes, l.min_minutes, l.max_minutes, l.source, l.times_completed, l.confidence, l.created_at, "
    "l.updated_at FROM labor_times l JOIN services s ON s.id = l.service_id WHERE l.account_id = :account";
constexpr std::string_view kInsert =
    "INSERT INTO labor_times (account_id, service_id, make, model, year_start, year_end, equipment_type, "
    "standard_minutes, min_minutes, max_minutes, source, times_completed, confidence, created_at, updated_at) "
    "VALUES (:account, :service, :make, :model, :ys, :ye, :equipment, :standard, :min, :max, :source, :times, "
    ":confidence, :now, :now) RETURNING id";
// Service and scope are not set here: a standard keeps them from its insert on.
constexpr std::string_view kUpdate =
    "UPDATE labor_times SET standard_minutes = :standard, min_minutes = :min, max_minutes = :max, source = :source, "
    "times_completed = :times, confidence = :confidence, updated_at = :now WHERE id = :id";
constexpr std::string_view kDelete = "DELETE FROM labor_times WHERE id = :id AND account_id = :account";
// Scoped standards before the service-wide one: a make and a model weigh more than years or a type.
constexpr std::string_view kSpecificFirst =
    "(CASE WHEN l.model IS NULL THEN 0 ELSE 4 END) + (CASE WHEN l.make IS NULL THEN 0 ELSE 2 END) + "
    "(CASE WHEN l.year_start IS NULL AND l.year_end IS NULL THEN 0 ELSE 1 END) + "
    "(CASE WHEN l.equipment_type IS NULL THEN 0 ELSE 1 END) DESC, l.id";

// The names must match the placeholders of both kInsert and kUpdate. On insert the one "now" fills
// created_at and updated_at, so they start equal.
db::Params figureParams(const LaborFigures& f) {
  return {{"standard", f.standardMinutes}, {"min", f.minMinutes},          {"max", f.maxMinutes},
          {"source", f.source},            {"times", f.timesCompleted},    {"confidence", f.confidence},
          {"now", nowMs()}};
}

}  // namespace

std::optional<db::Row> byId(db::Conn& c, std::int64_t accountId, std::int64_t id) {
  return c.queryOne(std::string(kSelect) + " AND l.id = :id", {{"account", accountId}, {"id", id}});
}

std::int64_t insert(db::Conn& c, std::int64_t accountId, std::int64_t serviceId, const LaborScope& s,
                    const LaborFigures& f) {
  auto p = figureParams(f);
  // Unset scope parts have to be stored as NULL: kSpecificFirst tests IS NULL, and an empty string
  // would score as a real restriction.
  p.insert(p.end(), {{"account", accountId}, {"service", serviceId}, {"make", s.make}, {"model", s.model},
                     {"ys", s.yearStart}, {"ye", s.yearEnd}, {"equipment", s.equipmentType}});
  return c.insert(kInsert, p);
}

// Writes all the figures, so a field left at its default replaces the stored value; callers copy
// over what should stay.
void update(db::Conn& c, std::int64_t id, const LaborFigures& f) {
  auto p = figureParams(f);
  p.emplace_back("id", id);
  c.exec(kUpdate, p);
}

// False when no row matches, be it an unknown id or one of another workspace.
bool remove(db::Conn& c, std::int64_t accountId, std::int64_t id) {
  return c.exec(kDelete, {{"id", id}, {"account", accountId}}) > 0;
}

// Make and model together score 6, a make with years 3, a service-wide standard 0; equal scores
// fall back to the lower id.
std::vector<db::Row> ofService(db::Conn& c, std::int64_t accountId, std::int64_t serviceId) {
  return c.query(std::string(kSelect) + " AND l.service_id = :service ORDER BY " + std::string(kSpecificFirst),
                 {{"account", accountId}, {"service", serviceId}});
}

json::array list(db::Conn& c, std::int64_t accountId) {
  json::array out;
  // The service id after the name keeps the standards of two services with equal names from
  // mixing.
  c.each(std::string(kSelect) + " ORDER BY lower(s.name), l.service_id, " + std::string(kSpecificFirst),
         {{"account", accountId}}, [&](const db::Row& r) { out.push_back(laborTimeJson(r)); });
  return out;
}

}  // namespace fx::catalogue::labor_sql

namespace fx::catalogue {

// Make, model and equipment type come out as {name} objects, or null when unset, a form that the
// reading of a request body accepts too. Confidence is stored in ten-thousandths, so 1667 is shown
// as 0.1667.
json::object laborTimeJson(const db::Row& r) {
  auto named = [&](const char* column) -> json::value {
    const auto v = r.optText(column);
    return v ? json::value(json::object{{"name", *v}}) : json::value(nullptr);
  };
  auto integer = [&](const char* column) -> json::value {
    const auto v = r.optInteger(column);
    return v ? json::value(*v) : json::value(nullptr);
  };
  return json::object{
      {"id", r.integer("id")},
      {"serviceId", r.integer("service_id")},
      {"service", {{"id", r.integer("service_id")}, {"name", r.text("service_name")}}},
      {"make", named("make")},
      {"model", named("model")},
      {"yearStart", integer("year_start")},
      {"yearEnd", integer("year_end")},
      {"equipmentType", named("equipment_type")},
      {"standardMinutes", r.integer("standard_minutes")},
      {"minMinutes", integer("min_minutes")},
      {"maxMinutes", integer("max_minutes")},
      {"source", r.text("source")},
      {"timesCompleted", r.integer("times_completed")},
      {"confidence", Money::fromUnits(r.integer("confidence")).json()},
      {"createdAt", isoUtc(r.integer("created_at"))},
      {"updatedAt", isoUtc(r.integer("updated_at"))},
  };
}

}  // namespace fx::catalogue
