// Placeholder until the first source file of this library lands; delete it then.
namespace qv_repository_detail { int Anchor = 0; }
