#pragma once
// Workspace preferences: language of documents, date and time formats, time zone, currency,
// numbering, hourly rates, legal texts.
#include "core/json.h"

namespace fx::workspace {

json::object defaultPreferences();
// Stored preferences completed with the defaults for whatever they lack.
json::object withDefaults(const json::value& stored);
// Checks a preferences record sent by the interface and returns the current record with its
// fields replaced; fields it leaves out keep their value. Throws VALIDATION listing every failed rule.
json::object validatePreferences(const json::value& body, const json::object& current);

}  // namespace fx::workspace
