// The six figures of every record, as the reader counts them from the bytes.
#include <gtest/gtest.h>

#include "screens/screen_model.h"
#include "six_records.h"

namespace {

struct ExpectedFigures {
    std::string_view record;
    screens::Figures figures;
};

// The figures are in the order of the checks below: stored bytes, expanded size, stream length,
// pool strings, variable placeholders and fields.
const ExpectedFigures expected[] = {
    {"catalog_list", {283, 348, 211, 9, 1, 6}},   {"record_form", {324, 381, 246, 11, 3, 5}},
    {"default_warning", {149, 207, 89, 6, 0, 1}}, {"message_box", {219, 303, 175, 8, 3, 4}},
    {"element_list", {714, 908, 599, 18, 4, 8}},  {"colour_grid", {8157, 8061, 7573, 265, 1, 259}},
};

TEST(RecordFigures, EveryRecordDecodesToItsFigures) {
    for (const ExpectedFigures& e : expected) {
        SCOPED_TRACE(std::string(e.record));
        const auto bytes = screens_test::record_named(e.record);
        // record_named returns an empty span for an unknown name, so a misspelt name stops here
        // and does not look like a decoding error.
        ASSERT_FALSE(bytes.empty());
        screens::DecodeError error;
        const auto model = screens::decode_screen(bytes, &error);
        ASSERT_TRUE(model) << error.message;
        const screens::Figures& f = model->figures;
        EXPECT_EQ(f.stored_bytes, e.figures.stored_bytes);
        EXPECT_EQ(f.expanded_size, e.figures.expanded_size);
        EXPECT_EQ(f.stream_length, e.figures.stream_length);
        EXPECT_EQ(f.pool_strings, e.figures.pool_strings);
        EXPECT_EQ(f.variable_placeholders, e.figures.variable_placeholders);
        EXPECT_EQ(f.fields, e.figures.fields);
        // The model agrees with its own counts.
        EXPECT_EQ(model->fields.size(), f.fields);
        // Each variable placeholder yields one binding, so message_box with three text variables
        // has three.
        EXPECT_EQ(model->bindings.size(), f.variable_placeholders);
        // Numbers must run from 1 without gaps, because other tests fetch field n as element n -
        // 1.
        for (std::size_t i = 0; i < model->fields.size(); ++i) EXPECT_EQ(model->fields[i].number, int(i) + 1);
    }
}

}  // namespace
