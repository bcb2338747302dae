/*
 * Builds the row of texts shown for a stored company: sixteen chosen columns in a fixed order,
 * then the record's running number.
 */
#include "run/company_display.h"

namespace corpgather {

CompanyDisplayTexts MakeDisplayTexts(const CompanyRecord& record, int recordNo) {
    using C = CompanyColumn;
    static constexpr C kShown[] = {
        C::CompanyName,
        C::Contact,
        C::Position,
        C::Phone,
        C::Mobile,
        C::Fax,
        C::Address,
        C::Postcode,
        C::Email,
        C::Website,
        C::MainIndustry,
        C::EnterpriseType,
        C::RegisteredCapital,
        C::Employees,
        C::Founded,
        C::LegalRepresentative,
    };
    CompanyDisplayTexts texts;
    for (size_t i = 0; i < std::size(kShown); ++i)
        texts[i] = record[kShown[i]];
    // The number goes after the sixteen columns, at index 16, so the texts hold at least seventeen
    // entries.
    texts[16] = std::to_string(recordNo);
    return texts;
}

}  // namespace corpgather
