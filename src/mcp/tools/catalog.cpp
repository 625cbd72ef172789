/*
 * Assembles the full tool list. The schemas that the tools share are first taken from the API
 * description and checked for the parts that must exist, then each family builds its tools from
 * them, and the families are joined into one list. A missing schema fails the whole catalogue.
 */
#include "mcp/tools/catalog.h"

#include "mcp/docs/json_schema.h"

#include <algorithm>
#include <array>

namespace quorvex::mcp {
namespace {

Expected<Components> loadComponents(const ApiDescription& api) {
  Components components;
  components.envelopeInput = TRY(componentSchema(api, "Envelope.EnvelopeInput"));
  components.ceremonyInput = TRY(componentSchema(api, "Ceremony.CeremonyInput"));
  components.eventType = TRY(componentSchema(api, "Event.Type"));
  components.envelopeStatus = TRY(componentSchema(api, "Envelope.Status"));
  components.templateTitle = TRY(componentSchema(api, "Template.Title"));
  components.templateFormat = TRY(componentSchema(api, "Template.Format"));
  components.textContent = TRY(componentSchema(api, "Document.TextContent"));
  components.htmlData = TRY(componentSchema(api, "Document.HtmlData"));
  components.editsInput = TRY(componentSchema(api, "Template.EditsInput"));

  // A schema can convert well and still lack these members. The edits check also covers absent
  // properties, since a lookup in null gives null again.
  if (components.envelopeInput["properties"].isNull())
    return fail(Error{"mcp: Envelope.EnvelopeInput has no properties"});
  if (components.ceremonyInput["properties"].isNull())
    return fail(Error{"mcp: Ceremony.CeremonyInput has no properties"});
  if (components.editsInput["properties"]["edits"].isNull())
    return fail(Error{"mcp: Template.EditsInput has no edits"});
  return components;
}

} // namespace

Expected<Tools> catalog(const ApiDescription& api, DocIndex docs) {
  // Lives only until this function returns, so a tool must not keep a reference into it.
  const Components components = TRY(loadComponents(api));
  // The order here is the order that clients see.
  std::array families{
      accountTools(),
      envelopeTools(components),
      progressTools(components),
      recipientTools(components),
      emailTools(),
      webhookTools(components),
      documentationTools(std::move(docs)),
      templateTools(components),
  };
  Tools tools;
  for (Tools& family : families)
    std::ranges::move(family, std::back_inserter(tools));
  return tools;
}

} // namespace quorvex::mcp
