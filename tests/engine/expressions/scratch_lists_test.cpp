#include "engine/expressions/scratch_lists.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/expressions/binary_expression.h"
#include "support/trees.h"

namespace engine {
namespace {

using namespace test_kit;

// A leaf that keeps no text: every read writes it anew, short enough to sit inside the string.
class TWrittenLeaf : public TSimpleExpression {
 public:
  explicit TWrittenLeaf(UString text) : TSimpleExpression(u"leaf"), FText(std::move(text)) {}
  int GetPrecedence() const override { return 1024; }
  UString Reconstruct() const override { return FText; }
  UString ToString() const override { return FText; }
  UString Print(int) const override { return FText; }
  bool IsConstant() const override { return true; }
  bool DependsOn(const UString&) const override { return false; }
  void AddVariableNames(TStringList&) const override {}

 private:
  UString FText;
};

UString Numbered(const char16_t* prefix, std::size_t i) {
  return prefix + FromUtf8(std::to_string(i));
}

TEST(ScratchList, KeepsEveryEntryOnTheStackAndOnTheHeap) {
  for (const std::size_t size : {0u, 1u, 16u, 17u, 100u}) {
    TScratchList<std::size_t, 16> list(size);
    for (std::size_t i = 0; i < size; ++i) list.push_back(i * 7);
    ASSERT_EQ(list.size(), size);
    std::size_t i = 0;
    for (const std::size_t v : list) EXPECT_EQ(v, i++ * 7) << "size " << size;
    TScratchList<bool, 16> flags(size, true);
    for (std::size_t k = 0; k < size; ++k) EXPECT_TRUE(flags[k]) << "size " << size;
  }
}

// Views into written texts must survive the texts written after them (short texts live inside
// their strings and would move with them), and kept texts are read where the node keeps them.
TEST(TextViews, ViewsStayValidWhileMoreTextsAreWritten) {
  constexpr std::size_t Count = 40;
  TExpressionList nodes;
  for (std::size_t i = 0; i < Count; ++i) {
    if (i % 3 == 0) {
      nodes.push_back(Var(Numbered(u"v", i).c_str()));
    } else {
      nodes.push_back(std::make_unique<TWrittenLeaf>(Numbered(u"w", i)));
    }
  }
  nodes.push_back(nullptr);
  TTextViews texts(nodes.size());
  std::vector<UStringView> views;
  for (const auto& e : nodes) views.push_back(texts.Add(e.get()));
  for (std::size_t i = 0; i < Count; ++i) {
    EXPECT_EQ(UString(views[i]), nodes[i]->Reconstruct()) << i;
    if (i % 3 == 0) {
      EXPECT_EQ(views[i].data(), nodes[i]->PrimaryValue().data()) << i;
    }
  }
  EXPECT_TRUE(views.back().empty());
}

// A chain longer than the lists kept on the stack writes the same signs and brackets.
TEST(TextViews, LongChainsWriteEveryOperandWithItsBrackets) {
  for (const std::size_t count : {3u, 16u, 17u, 40u}) {
    TExpressionList operands;
    UString expected;
    for (std::size_t i = 0; i < count; ++i) {
      if (i > 0) expected += u"+";
      if (i % 2 == 0) {
        operands.push_back(Var(Numbered(u"a", i).c_str()));
        expected += Numbered(u"a", i);
      } else {
        operands.push_back(Lit(Numbered(u"-", i).c_str()));
        expected += u"(" + Numbered(u"-", i) + u")";
      }
    }
    PExpression sum = TBinaryOperationsExpression::MakeBinary(std::move(operands), u"+");
    EXPECT_EQ(sum->Reconstruct(), expected) << "count " << count;
  }
}

}  // namespace
}  // namespace engine
