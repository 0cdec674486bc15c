/*
 * Applies the customer rules between the JSON bodies and the SQL. A body is read and checked in
 * full by readInput, then written in a transaction together with the main address, and the stored
 * record is read back as the answer. A customer is looked up by uuid and workspace before its row
 * id is used, because the later writes go by that id alone. Functions taking a Database lease
 * their own connection; those taking a Conn join the caller's.
 */
#include "customers/customer_service.h"

#include "auth/account_rules.h"
#include "core/error.h"
#include "core/ids.h"
#include "core/validation.h"
#include "customers/address.h"
#include "customers/address_repository.h"
#include "customers/customer_repository.h"
#include "customers/deletion_blockers.h"
#include "customers/phone.h"
#include "customers/vehicle_repository.h"


namespace fx::customers {
namespace {

// A missing address stays distinct from a blank one: creating then stores a blank address, while
// updating leaves the stored one alone.
struct Input {
  CustomerFields fields;
  std::optional<Address> address;
};

// A bad field does not stop the reading: it is noted on the reader, and in.check() settles them
// together at the end. Nothing may use the result before that check.
Input readInput(const json::value& body) {
  // The record may arrive bare or as {customer: {...}, address: {...}}.
  json::value record = body;
  // For {customer: {...}, address: {...}} the outer address is moved into the record, unless the
  // customer already carries its own.
  if (const auto* o = body.if_object(); o && o->contains("customer") && o->at("customer").is_object()) {
    json::object inner = o->at("customer").as_object();
    if (!inner.contains("address") && o->contains("address")) inner["address"] = o->at("address");
    record = std::move(inner);
  }
  BodyReader in(record);
  Input out;
  auto& f = out.fields;
  f.fullname = in.text("fullname", {.required = true, .max = 255, .requiredCode = "ERR_FULLNAME_REQUIRED"}).value_or("");
  f.mobile = in.text("mobile", {.required = true, .max = 40, .requiredCode = "ERR_MOBILE_REQUIRED"}).value_or("");
  if (!f.mobile.empty()) {
    // Both stored forms derive from the number as typed: the digits serve searching, the key
    // decides whether two customers share a number.
    if (const auto digits = mobileDigits(f.mobile)) {
      f.mobileDigits = *digits;
      f.mobileKey = mobileKey(*digits);
    } else {
      in.fail("mobile", "ERR_MOBILE_INVALID_FORMAT");
    }
  }
  // An empty e-mail counts as none. An update writes every field, so leaving one out clears the
  // stored value; the tax id follows the same rule.
  if (auto email = in.text("email", {.max = 254}); email && !email->empty()) {
    if (auth::isEmail(*email)) f.email = email;
    else in.fail("email", "ERR_INVALID_EMAIL");
  }
  if (auto tax = in.text("taxId", {.max = 64}); tax && !tax->empty()) f.taxId = tax;
  f.type = in.oneOf("type", {"INDIVIDUAL", "BUSINESS"});
  if (auto a = in.object("address")) out.address = readAddress(*a);
  in.check();
  return out;
}

json::object customerOn(db::Conn& c, std::int64_t accountId, const std::string& uuid) {
  const auto r = customer_sql::byUuid(c, accountId, uuid);
  if (!r) notFound("ERR_CUSTOMER_NOT_FOUND");
  return customerJson(*r);
}

}  // namespace

std::int64_t customerId(db::Conn& c, std::int64_t accountId, const std::string& uuid) {
  const auto r = customer_sql::byUuid(c, accountId, uuid);
  if (!r) notFound("ERR_CUSTOMER_NOT_FOUND");
  return r->integer("id");
}

json::object getCustomer(db::Database& db, std::int64_t accountId, const std::string& uuid) {
  auto c = db.lease();
  return customerOn(c, accountId, uuid);
}

json::object getCustomer(db::Conn& c, std::int64_t accountId, const std::string& uuid) { return customerOn(c, accountId, uuid); }

json::object createCustomer(db::Database& db, std::int64_t accountId, const json::value& body) {
  return db::inTransaction(db, [&](db::Conn& c) { return createCustomer(c, accountId, body); });
}

// The customer, its address and the link between them are separate writes, so the caller's
// transaction must cover them all.
json::object createCustomer(db::Conn& c, std::int64_t accountId, const json::value& body) {
  const auto in = readInput(body);
  const auto uuid = newUuid();
  // This answers the ordinary duplicate. The catch below covers another request storing the same
  // number between this look and the insert.
  if (customer_sql::byMobileKey(c, accountId, in.fields.mobileKey)) conflict("ERR_MOBILE_ALREADY_EXISTS");
  try {
    const auto id = customer_sql::insert(c, accountId, uuid, in.fields);
    // The address needs the new customer's id, hence the order. Without a given address a blank
    // row is still made, so later updates have a main address to fill.
    customer_sql::setMainAddress(c, id, address_sql::insert(c, accountId, id, in.address.value_or(Address{})));
  } catch (const db::UniqueViolation&) {
    conflict("ERR_MOBILE_ALREADY_EXISTS");
  }
  return customerOn(c, accountId, uuid);
}

json::object updateCustomer(db::Database& db, std::int64_t accountId, const std::string& uuid, const json::value& body) {
  // Read before leasing, so a refused body never takes a connection.
  const auto in = readInput(body);
  auto c = db.lease();
  db::Tx tx(c);
  const auto row = customer_sql::byUuid(c, accountId, uuid);
  if (!row) notFound("ERR_CUSTOMER_NOT_FOUND");
  const auto id = row->integer("id");
  // Finding this same customer is no conflict: it may keep its own number.
  if (const auto holder = customer_sql::byMobileKey(c, accountId, in.fields.mobileKey); holder && *holder != id)
    conflict("ERR_MOBILE_ALREADY_EXISTS");
  customer_sql::update(c, id, in.fields);
  if (in.address) {
    // The given address when it is one of this customer's, else the main one.
    std::optional<std::int64_t> target = row->optInteger("a_id");
    // With main address 4 and other address 7, a given id 7 updates 7; an id belonging to another
    // customer matches nothing and address 4 is updated.
    if (in.address->id)
      for (const auto& a : address_sql::ofCustomer(c, accountId, id))
        if (a.integer("id") == *in.address->id) target = *in.address->id;
    if (target) address_sql::update(c, *target, *in.address);
    else customer_sql::setMainAddress(c, id, address_sql::insert(c, accountId, id, *in.address));
  }
  tx.commit();
  return customerOn(c, accountId, uuid);
}

void deleteCustomer(db::Database& db, std::int64_t accountId, const std::string& uuid) {
  auto c = db.lease();
  db::Tx tx(c);
  const auto id = customerId(c, accountId, uuid);
  // Only the first code is reported here; customerDeletion lists them all. The check shares the
  // transaction with the delete.
  if (const auto codes = deletionBlockers(Deletion::customer, c, accountId, id); !codes.empty()) conflict(codes.front());
  customer_sql::remove(c, id);  // the vehicles and addresses go with the customer
  tx.commit();
}

json::object customerDeletion(db::Database& db, std::int64_t accountId, const std::string& uuid) {
  auto c = db.lease();
  const auto id = customerId(c, accountId, uuid);
  json::array codes;
  for (const auto& code : deletionBlockers(Deletion::customer, c, accountId, id)) codes.emplace_back(code);
  return json::object{{"vehicles", vehicle_sql::countOfCustomer(c, accountId, id)}, {"blockers", std::move(codes)}};
}

json::array customerAddresses(db::Database& db, std::int64_t accountId, const std::string& uuid) {
  auto c = db.lease();
  json::array out;
  // An unknown uuid is refused by customerId, so an empty array means a customer without
  // addresses.
  for (const auto& r : address_sql::ofCustomer(c, accountId, customerId(c, accountId, uuid))) out.push_back(addressJson(r));
  return out;
}

std::string allCustomersJson(db::Database& db, std::int64_t accountId) {
  auto c = db.lease();
  // Each row is serialized straight into the text, so no JSON tree of the whole list is held.
  // Without customers the result is {"items":[]}.
  std::string out = "{\"items\":[";
  bool first = true;
  customer_sql::each(c, accountId, [&](const db::Row& r) {
    if (!first) out.push_back(',');
    first = false;
    out += json::serialize(customerJson(r));
  });
  out += "]}";
  return out;
}

json::object customerPage(db::Database& db, std::int64_t accountId,
                          const std::vector<std::pair<std::string, std::string>>& query) {
  const auto q = db::parseListQuery(query, customer_sql::listSpec());
  auto c = db.lease();
  return customer_sql::page(c, accountId, q);
}

}  // namespace fx::customers
