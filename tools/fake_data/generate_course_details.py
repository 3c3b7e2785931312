#!/usr/bin/env python3
"""Writes a data folder for "fake-backend --data DIR" whose catalogue also holds one very large course.

The course (id 9001 unless --id says otherwise) has chapters, lessons with HTML descriptions, files,
reviews, enrolments and comments in the numbers that make its details answer about --size-mb
megabytes; the backend adds the instructor, each comment's author and the rating as it does for every
course. The committed data stays untouched:

    python3 tools/fake_data/generate_course_details.py --out /tmp/large-details --size-mb 5
"""

import argparse
import json
import pathlib
import random
import shutil

DATA = pathlib.Path(__file__).resolve().parents[2] / "tests" / "fake_backend" / "data"

# Students and instructor of the hand-written data; comments carry their whole user record.
STUDENTS = [(4, "Yacine Ould"), (5, "Amel Bouzid")]
INSTRUCTOR = 1
HOSTS = ["Youtube", "Vimeo", "PDF", "Self"]
WORDS = ("layout grid colour motion contrast spacing rhythm form state event render module test "
         "deploy cache query index shadow border image font weight scale token theme").split()
ARABIC = "درس تطبيقي حول التصميم والبرمجة مع أمثلة وتمارين"
# Lessons, reviews, enrolments and comments per chapter: the answer grows in these steps.
LESSONS_PER_CHAPTER = 12
REVIEWS_PER_CHAPTER = 10
ENROLLS_PER_CHAPTER = 10
COMMENTS_PER_CHAPTER = 2


def sentence(rng, words):
    return " ".join(rng.choice(WORDS) for _ in range(words)).capitalize() + "."


def chapter_block(rng, cid, n):
    """One chapter and the lessons, files, reviews, enrolments and comments that come with it."""
    chapter_id = cid * 1000 + n
    chapter = {"id": chapter_id, "course_id": cid, "name": f"Chapter {n}: {sentence(rng, 3)}", "chapter_no": n,
               "is_lock": 0 if n < 3 else 1, "unlock_date": None, "unlock_days": None}
    lessons = []
    for k in range(LESSONS_PER_CHAPTER):
        lesson_id = chapter_id * 100 + k
        host = HOSTS[(n + k) % len(HOSTS)]
        arabic = k % 5 == 4
        lessons.append({
            "id": lesson_id, "course_id": cid, "chapter_id": chapter_id, "quiz_id": None,
            "name": ARABIC if arabic else f"Lesson {n}.{k + 1}: {sentence(rng, 4)}",
            "description": f"<p>{sentence(rng, 30)}</p><ul><li>{sentence(rng, 8)}</li><li>{sentence(rng, 8)}</li></ul>",
            "video_url": f"uploads/lessons/{lesson_id}.pdf" if host == "PDF" else f"v{lesson_id:010d}",
            "host": host, "duration": rng.choice([5, 8, "6", 12.5, "20"]), "is_lock": int(n > 2), "is_quiz": 0,
        })
    files = [{"id": chapter_id, "course_id": cid, "fileName": f"Chapter {n} workbook",
              "file": f"uploads/files/chapter-{chapter_id}.pdf", "lock": int(n > 2), "status": 1}]
    reviews, enrolls, comments = [], [], []
    for k in range(REVIEWS_PER_CHAPTER):
        user_id, name = STUDENTS[k % len(STUDENTS)]
        reviews.append({"id": chapter_id * 100 + k, "star": rng.choice([5, "4.5", 4, 3.5]),
                        "comment": sentence(rng, 14), "created_at": f"{{utc-{rng.randint(1, 90)}d}}",
                        "userId": user_id, "userName": name, "userImage": f"{{root}}/uploads/users/{user_id}.png"})
    for k in range(ENROLLS_PER_CHAPTER):
        user_id = STUDENTS[k % len(STUDENTS)][0]
        days = rng.randint(1, 90)
        enrolls.append({"id": chapter_id * 100 + k, "tracking": f"TRK{chapter_id:07d}{k:02d}", "user_id": user_id,
                        "course_id": cid, "purchase_price": 39.99, "coupon": None, "discount_amount": 0,
                        "status": 1, "reason": None, "created_at": f"{{utc-{days}d}}",
                        "updated_at": f"{{utc-{days}d}}", "enrolledDate": f"{days} days ago"})
    for k in range(COMMENTS_PER_CHAPTER):
        days = rng.randint(1, 30)
        comments.append({"user_id": STUDENTS[k % len(STUDENTS)][0], "course_id": cid, "instructor_id": INSTRUCTOR,
                         "status": 1, "comment": sentence(rng, 12), "submittedDate": f"{days} days ago",
                         "commentDate": f"{days} days ago"})
    return chapter, lessons, files, reviews, enrolls, comments


def large_course(cid, size_bytes):
    rng = random.Random(cid)
    course = {
        "id": cid, "category_id": 1, "subcategory_id": None, "quiz_id": None, "class_id": None,
        "user_id": INSTRUCTOR, "lang_id": 1, "title": "The Complete Front-End Programme", "slug": "complete-front-end",
        "duration": "240", "image": f"{{root}}/uploads/courses/{cid}.png",
        "thumbnail": f"{{root}}/uploads/courses/{cid}-thumb.png", "price": 199, "discount_price": 149,
        "publish": 1, "status": 1, "trailer_link": None, "host": "Youtube", "meta_keywords": None,
        "meta_description": None, "about": "<h3>Everything in one programme</h3><p>" + sentence(rng, 60) + "</p>",
        "special_commission": None, "type": 1, "sumRev": None, "purchasePrice": None,
        "requirements": "<ul><li>A computer with a web browser</li></ul>",
        "outcomes": "<ul><li>Confidence with the topic</li></ul>",
        "course_level": {"id": 2, "title": "Intermediate"},
        "chapters": [], "lessons": [], "files": [], "comments": [], "enrolls": [], "reviews": [],
        "class": [], "quiz": None,
    }
    # The backend adds about this much per comment: its author's whole user record.
    author = len(json.dumps(json.loads((DATA / "users.json").read_text(encoding="utf-8"))[3]))
    size, n = len(json.dumps(course)), 0
    while size < size_bytes:
        n += 1
        parts = chapter_block(rng, cid, n)
        for key, part in zip(("chapters", "lessons", "files", "reviews", "enrolls", "comments"), parts):
            part = part if isinstance(part, list) else [part]
            course[key].extend(part)
            size += sum(len(json.dumps(p, ensure_ascii=False).encode()) + 2 for p in part)
        size += COMMENTS_PER_CHAPTER * author
    return course


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", type=pathlib.Path, required=True, help="the data folder to write")
    parser.add_argument("--size-mb", type=float, default=5.0, help="about this size of details answer (default 5)")
    parser.add_argument("--id", type=int, default=9001, help="the large course's id (default 9001)")
    arguments = parser.parse_args()

    out = arguments.out
    out.mkdir(parents=True, exist_ok=True)
    for seed in DATA.glob("*.json"):
        shutil.copyfile(seed, out / seed.name)
    courses = json.loads((DATA / "courses.json").read_text(encoding="utf-8"))
    if any(c["id"] == arguments.id for c in courses):
        raise SystemExit(f"course {arguments.id} already exists")
    courses.append(large_course(arguments.id, int(arguments.size_mb * 1024 * 1024)))
    (out / "courses.json").write_text(json.dumps(courses, ensure_ascii=False) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
