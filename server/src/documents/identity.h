#pragma once
// The workspace's identity on its documents, from its business profile ({logo, mobile, email,
// address {name, street_number, address_line_1, address_line_2, city, region, postcode, country}}).
// The logo is read from the file store when it names one of its files ("/media/..." or an address
// ending so); anything else prints no logo.
#include "core/file_store.h"
#include "core/json.h"
#include "documents/document.h"

namespace fx::documents {

Identity identityOf(const json::object& businessProfile, const FileStore& files);

}  // namespace fx::documents
