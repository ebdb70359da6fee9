// Set-up of ray-engine objects: each function fills an object's kind record
// from plain geometry and sets its kind and flags.
#pragma once
#include "kernel/scene/engine/obj.h"

// Set-up
// Completes a triangle record whose p0, e1, e2 hold the three vertices;
// 1, or 0 after "no plane?" (the record is then released).
int SetupTriangle(TDTriangle* t);
// Triangle (kind 3) and parallelogram (kind 4) from a vertex and two edges;
// 1, or 0 after "no plane?" (nothing is left allocated).
int RdTriangle(TDObject* obj, const TDVector3* p0, const TDVector3* e1, const TDVector3* e2);
int RdParallelo(TDObject* obj, const TDVector3* p0, const TDVector3* e1, const TDVector3* e2);
// Polygon (kind 7) that takes the vertex array (allocated with
// ZuMemAllocArray(n, sizeof(TDVector3))); 1, or 0 after "not a polygon?"
// (the array stays with the caller) or "no plane?" (the array is released).
int RdPolygon(TDObject* obj, int n, TDVector3* v);
// Newell normal of the closed polygon; 1, or 0 when every component is at
// most 1e-7 in magnitude.
int NormalVector(int n, const TDVector3* v, TDVector3* out);
// Sphere (kind 8); 1, or 0 after "no sphere?".
int RdSphere(TDObject* obj, const TDVector3* c, double r);
// Cylinder (kind 13) from p0 to p1; 1, or 0 after "no volume?".
int RdCylinder(TDObject* obj, const TDVector3* p0, const TDVector3* p1, double r);
