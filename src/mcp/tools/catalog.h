// The tools that the server offers, family by family.
#pragma once

#include "mcp/docs/doc_index.h"
#include "mcp/tool.h"

namespace quorvex::mcp {

// Every tool, in the order of tools/list.
Expected<Tools> catalog(const ApiDescription& api, DocIndex docs);

// What the input schemas take from the API description, converted to JSON Schema.
struct Components {
  json::Value envelopeInput;
  json::Value ceremonyInput;
  json::Value eventType;
  json::Value envelopeStatus;
  json::Value templateTitle;
  json::Value templateFormat;
  json::Value textContent;
  json::Value htmlData;
  json::Value editsInput;
};

// One file each.
Tools accountTools();
Tools envelopeTools(const Components& components);
Tools progressTools(const Components& components);
Tools recipientTools(const Components& components);
Tools emailTools();
Tools webhookTools(const Components& components);
Tools documentationTools(DocIndex docs);
Tools templateTools(const Components& components);

} // namespace quorvex::mcp
