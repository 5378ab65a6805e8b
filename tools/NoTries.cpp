// The variants' library holds this unit too, so it is never empty (the
// renderer alone builds no variants).
void UnitNoTries() {}
