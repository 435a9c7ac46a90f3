#include <map>

#include "kit/text/font_faces.h"

namespace {

// Windows face names and the installed faces that take their place; only
// metric-compatible targets, so text keeps the widths the game was made
// with. The first target is the chosen substitute, the only one that makes
// the Windows name exist; later ones are fallbacks for drawing. "lang:xx"
// means any face covering that language.
struct AliasRow {
  std::vector<const char*> names;
  std::vector<std::string> targets;
};

const std::vector<AliasRow>& AliasRows() {
  static const std::vector<AliasRow> rows = {
      {{"MS Gothic", "ＭＳ ゴシック"}, {"IPAGothic"}},
      {{"MS PGothic", "ＭＳ Ｐゴシック", "MS UI Gothic", "Meiryo", "メイリオ", "Meiryo UI", "Yu Gothic",
        "Yu Gothic UI", "游ゴシック"},
       {"IPAPGothic", "IPAGothic"}},
      {{"MS Mincho", "ＭＳ 明朝"}, {"IPAMincho"}},
      {{"MS PMincho", "ＭＳ Ｐ明朝", "Yu Mincho", "游明朝"}, {"IPAPMincho", "IPAMincho"}},
      {{"Malgun Gothic", "맑은 고딕", "Gulim", "굴림", "Batang", "바탕", "Dotum", "돋움"},
       {"Noto Sans CJK KR", "lang:ko"}},
      {{"Microsoft JhengHei", "微軟正黑體", "PMingLiU", "新細明體", "MingLiU"},
       {"Noto Sans CJK TC", "lang:zh-tw"}},
      {{"Microsoft YaHei", "微软雅黑", "SimHei", "黑体", "KaiTi", "楷体", "SimSun", "宋体", "SimSun-ExtB",
        "NSimSun", "中易宋体"},
       {"Noto Sans CJK SC", "lang:zh-cn"}},
      {{"Arial", "Tahoma", "Segoe UI", "Verdana", "MS Sans Serif", "Microsoft Sans Serif", "System"},
       {"Liberation Sans", "DejaVu Sans"}},
      {{"Times New Roman", "MS Serif"}, {"Liberation Serif", "DejaVu Serif"}},
      {{"Courier New", "Consolas"}, {"Liberation Mono", "DejaVu Sans Mono"}},
  };
  return rows;
}

}  // namespace

const std::vector<std::string>* FindAliasTargets(std::string_view name) {
  static const std::map<std::string, const std::vector<std::string>*> byName = [] {
    std::map<std::string, const std::vector<std::string>*> m;
    for (const AliasRow& row : AliasRows()) {
      for (const char* n : row.names) m.emplace(FoldAliasName(n), &row.targets);
    }
    return m;
  }();
  auto it = byName.find(FoldAliasName(name));
  return it == byName.end() ? nullptr : it->second;
}
