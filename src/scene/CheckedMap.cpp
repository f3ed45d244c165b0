/*
 * Builds a shared, read-only record of one level map from its bytes and gives back its references
 * at the end.
 */
#include "scene/CheckedMap.h"

#include "framework/ProblemReport.h"
#include "framework/XMLDocument.h"
#include "framework/YData.h"

std::shared_ptr<const CheckedMap> CheckedMap::fromBytes(const std::string& bytes)
{
    std::shared_ptr<CheckedMap> map(new CheckedMap());
    if (!bytes.empty()) {
        map->data_ = YData::dataWithBytes(bytes.data(), static_cast<int>(bytes.size()));
        map->data_->retain();
    }
    ProblemCollector quiet;
    XMLDocument* document = nullptr;
    // Runs for empty bytes too, with null data, so each map has a verdict.
    map->verdict_ = MapCheck::checkData(map->data_, &document);
    if (document) {
        // Balanced by the release in the destructor.
        document->retain();
        map->document_ = document;
    }
    return map;
}

CheckedMap::~CheckedMap()
{
    if (document_)
        document_->release();
    if (data_)
        data_->release();
}

XMLNode* CheckedMap::root() const
{
    return document_ ? document_->root : nullptr;
}
