// Transport categories and component types for tests and fuzz targets, in place of the system
// tables: the categories listed (name, code) in table order, one category packed with a
// coefficient other than 1, and component types given by a function.
#pragma once

#include "app/model/TransportTables.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class ListedTransportLookups : public TransportTableLookups {
public:
    ListedTransportLookups(std::vector<std::pair<std::string, int>> categories, int packedCode,
                           float packing, std::function<int(const CString&)> componentType)
        : m_categories(std::move(categories)), m_packedCode(packedCode), m_packing(packing),
          m_componentType(std::move(componentType)) {}

    int GetTransportCategoryCount() const override { return int(m_categories.size()); }
    CString GetTransportCategoryKey(int index) const override {
        return m_categories[size_t(index)].first;
    }
    int GetTransportCategoryCode(const CString& name) const override {
        for (const auto& [key, code] : m_categories) {
            if (name == key.c_str())
                return code;
        }
        return 0;
    }
    CString GetTransportCategoryName(int code) const override {
        for (const auto& [key, value] : m_categories) {
            if (value == code)
                return key;
        }
        return "";
    }
    float GetPackingCoefficient(int code) const override {
        return code == m_packedCode ? m_packing : 1.0f;
    }
    int GetComponentTypeCode(const CString& type) const override { return m_componentType(type); }

private:
    std::vector<std::pair<std::string, int>> m_categories;
    int m_packedCode;
    float m_packing;
    std::function<int(const CString&)> m_componentType;
};
