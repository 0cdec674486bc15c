#pragma once
// What the work-order tests share: the status of a group, a customer with a vehicle, a new work order.
#include "support/test_server.h"

#include <gtest/gtest.h>

#include <string>

namespace fx::test {

inline std::string text(const json::value& v, const char* key) { return std::string(v.at(key).as_string()); }

// The id of the n-th work-order status of a group.
inline std::int64_t statusId(HttpClient& h, const Session& s, const char* group, std::size_t n = 0) {
  return h.get("/worksheet-status", s.auth()).json().at(group).as_array().at(n).at("id").as_int64();
}

struct Owned {
  std::string customer, mech;
};

// A customer with one vehicle.
inline Owned customerWithVehicle(HttpClient& h, const Session& s, const std::string& name, const std::string& mobile,
                                 const std::string& vin, const std::string& plate = "") {
  auto r = h.post("/customers", {{"fullname", name}, {"mobile", mobile}}, s.auth());
  EXPECT_EQ(r.status, 201) << r.body;
  const auto customer = text(r.json(), "uuid");
  r = h.post("/mechs", {{"mech", {{"customerUuid", customer}, {"serialNumber", vin}, {"metric", {{"license", plate}}}}}},
             s.auth());
  EXPECT_EQ(r.status, 201) << r.body;
  return {customer, text(r.json(), "uuid")};
}

inline json::object newWorksheet(HttpClient& h, const Session& s, json::object body) {
  const auto r = h.post("/worksheets", body, s.auth());
  EXPECT_EQ(r.status, 201) << r.body;
  return r.status == 201 ? r.json().as_object() : json::object{};
}

}  // namespace fx::test
