#pragma once
// Labour-time standards: how long a service takes (standard, minimum, maximum, whole minutes), for any
// vehicle or for a make, model, years or equipment type, with where the figure comes from (MANUAL,
// HISTORICAL, AI_ANALYZED), how many completed tasks it has seen and the confidence they give it.
#include "core/json.h"
#include "core/principal.h"
#include "db/database.h"

#include <optional>
#include <string>

namespace fx::catalogue {

json::object laborTimes(db::Database& db, std::int64_t accountId);  // {list}
json::object getLaborTime(db::Database& db, std::int64_t accountId, std::int64_t id);
// Body: serviceId, standardMinutes (>= 1), minMinutes, maxMinutes (empty or 0: none), source MANUAL
// when given, and the optional scope make, model, yearStart, yearEnd, equipmentType.
json::object createLaborTime(db::Database& db, const Principal& p, const json::value& body);
// Body: standardMinutes, minMinutes, maxMinutes. A person's figures make the standard MANUAL; its
// completions and confidence stay.
json::object updateLaborTime(db::Database& db, const Principal& p, std::int64_t id, const json::value& body);
void deleteLaborTime(db::Database& db, std::int64_t accountId, std::int64_t id);

// A completed task of a service on a vehicle, `minutes` long, inside the caller's transaction (time
// logs call it when a task is done). The most specific standard matching the vehicle counts it: one
// more completion, its minimum and maximum widened, its confidence n / (n + 5); a HISTORICAL standard
// also moves to the mean of what it has seen. Without any matching standard a HISTORICAL one is
// started for the service.
struct CompletedVehicle {
  std::optional<std::string> make, model, equipmentType;
  std::optional<std::int64_t> year;
};
void recordCompletion(db::Conn& c, std::int64_t accountId, std::int64_t serviceId, const CompletedVehicle& vehicle,
                      std::int64_t minutes);

}  // namespace fx::catalogue
