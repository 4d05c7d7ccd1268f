// Materials of a materials library taken into a material table or a tower component as material
// lines, as the materials picker inserts them.
#pragma once

class clb;
class gj;
class zcjg;
class zzcl;

// A line of the material: code, name, unit, loss, transport category, budget, base and market
// price and unit weight; quantity 0.
zzcl* MakeLibraryMaterialLine(const zcjg& material);
// Appends the material's line to the table with 0 in every tower-group column, its extra
// quantity computed. Returns the line, which the table owns.
zzcl* AppendLibraryMaterial(clb& table, const zcjg& material);
// Appends the material's line to the component's lines.
zzcl* AppendLibraryMaterial(gj& component, const zcjg& material);
