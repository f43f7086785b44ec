// Placeholder until the first source file of this library lands; delete it then.
namespace qv_diff_detail { int Anchor = 0; }
